#include "platform/net/WinSock.h"

#include <QStringList>
#include <QtEndian>

namespace WinSock {

quint32 inet_addr(const QString &text)
{
  const QStringList octets = text.split(QLatin1Char('.'));
  if (octets.size() != 4)
    return INADDR_NONE;
  quint32 host = 0;
  for (const QString &octet : octets) {
    if (octet.isEmpty() || octet.size() > 3)
      return INADDR_NONE;
    quint32 value = 0;
    for (const QChar c : octet) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return INADDR_NONE;
      value = value * 10 + (c.unicode() - '0');
    }
    if (value > 255)
      return INADDR_NONE;
    host = host << 8 | value;
  }
  return htonl(host);
}

QString inet_ntoa(quint32 address)
{
  const quint32 host = ntohl(address);
  return QStringLiteral("%1.%2.%3.%4")
      .arg(host >> 24)
      .arg(host >> 16 & 0xFF)
      .arg(host >> 8 & 0xFF)
      .arg(host & 0xFF);
}

quint32 ntohl(quint32 networkLong)
{
  return qFromBigEndian(networkLong);
}

quint32 htonl(quint32 hostLong)
{
  return qToBigEndian(hostLong);
}

} // namespace WinSock
