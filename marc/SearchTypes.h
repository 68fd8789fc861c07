// The searches an OPAC hyperlink of a display view can run: caption, category code and use
// attribute, in the order the view editor lists them. A lookup by code and use attribute finds the
// first of the rows that share them.
#pragma once

#include <array>

struct TSearchType {
  // The code, a colon, a blank and the search's name: "KW: Author".
  const char *Caption;
  // AU, BR, CN or KW.
  const char *Code;
  // A decimal number.
  const char *UseAttribute;
};

const std::array<TSearchType, 224> &SearchTypes();
