// Readable gtest failure messages for Qt values; include it in tests that compare them.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const QByteArray &b, std::ostream *os)
{
  *os << "QByteArray(\"" << b.toPercentEncoding(" !#$&'()*+,-./:;=?@[]_~").toStdString() << "\")";
}

inline void PrintTo(const QDateTime &d, std::ostream *os)
{
  *os << (d.isValid() ? d.toString(Qt::ISODateWithMs).toStdString() : std::string("(invalid)"));
}

inline void PrintTo(const QVariant &v, std::ostream *os)
{
  *os << "QVariant(" << v.typeName() << ", " << v.toString().toStdString() << ")";
}
