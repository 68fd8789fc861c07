// IPv4 addresses between dotted text and 32-bit numbers, as the sockets library converts them.
// inet_addr answers the address in network byte order (the most significant octet first in
// memory); ntohl turns that into the number a.b.c.d = a*16777216 + b*65536 + c*256 + d that the
// program computes and stores with, and htonl / inet_ntoa go back. In a namespace of its own so
// that the C library's functions of the same names never clash with these.
#pragma once

#include <QString>
#include <QtGlobal>

namespace WinSock {

// The answer of inet_addr for text that is no address. It is also the answer for the valid
// address 255.255.255.255: callers that must tell them apart check the text first.
constexpr quint32 INADDR_NONE = 0xFFFFFFFFu;

// Exactly four decimal octets 0-255 of one to three digits each, joined by "."; leading zeros
// are decimal ("010" is ten). Anything else (blanks, shortened or hexadecimal forms) is
// INADDR_NONE.
quint32 inet_addr(const QString &text);
// The dotted text of an address in network byte order.
QString inet_ntoa(quint32 address);

quint32 ntohl(quint32 networkLong);
quint32 htonl(quint32 hostLong);

} // namespace WinSock
