// The code page the program takes single-byte text to be in.
#pragma once

// 1252 (Western European) unless SetAnsiCodePage chose another.
unsigned GetACP();
void SetAnsiCodePage(unsigned codePage);
