/*
 * Checks the conversion between dotted IPv4 text and a 32-bit address in both directions, the byte
 * order of that address, and the texts that are refused. The number tables are in host order, so
 * ntohl and htonl stand between them and the functions.
 */
#include "platform/net/WinSock.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace WinSock;

TEST(WinSock, DottedTextBecomesTheHostOrderNumberAndBack)
{
  struct Case {
    const char *text;
    quint32 number;
  };
  const Case cases[] = {
      {"0.0.0.0", 0u},
      {"0.0.0.1", 1u},
      {"1.2.3.4", 16909060u},
      {"10.1.0.0", 167837696u},
      {"10.1.255.255", 167903231u},
      {"127.0.0.1", 2130706433u},
      {"128.0.0.0", 2147483648u},
      {"192.168.1.15", 3232235791u},
      {"255.255.255.255", 4294967295u},
  };
  for (const Case &c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(ntohl(inet_addr(text)), c.number) << c.text;
    EXPECT_EQ(inet_ntoa(htonl(c.number)), text) << c.text;
  }
}

TEST(WinSock, LeadingZerosAreDecimal)
{
  // Read as octal, 010.020 would be 8.16; here it is 10.20.
  EXPECT_EQ(ntohl(inet_addr(QStringLiteral("010.020.001.009"))), 169083145u);
  EXPECT_EQ(inet_ntoa(inet_addr(QStringLiteral("010.020.001.009"))), QStringLiteral("10.20.1.9"));
  EXPECT_EQ(ntohl(inet_addr(QStringLiteral("000.000.000.000"))), 0u);
}

TEST(WinSock, TheAddressIsInNetworkByteOrder)
{
  const quint32 address = inet_addr(QStringLiteral("1.2.3.4"));
  unsigned char bytes[4];
  // Copying the raw memory shows the stored order itself, whatever the machine's own byte order.
  std::memcpy(bytes, &address, sizeof bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 4);

  const quint32 host = 0x0A0B0C0Du;
  const quint32 network = htonl(host);
  std::memcpy(bytes, &network, sizeof bytes);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[3], 0x0D);
  EXPECT_EQ(ntohl(network), host);
}

TEST(WinSock, TextThatIsNoAddressGivesNone)
{
  // Three digits are the most a part may have, so 0001 is refused although 010 is accepted.
  for (const char *text : {"", "1.2.3", "1.2.3.4.5", "256.0.0.1", "1.2.3.256", "1.2.3.-4", " 1.2.3.4",
                           "1.2.3.4 ", "1..3.4", "1.2.3.", ".1.2.3", "0x7f.0.0.1", "1.2.3.4a", "1000.1.1.1",
                           "0001.1.1.1", "*.1.1.1", "1,2,3,4", "\xd9\xa1.2.3.4", "localhost"}) {
    EXPECT_EQ(inet_addr(QString::fromUtf8(text)), INADDR_NONE) << text;
  }
  // The broadcast address is valid and has the same answer.
  EXPECT_EQ(inet_addr(QStringLiteral("255.255.255.255")), INADDR_NONE);
}
