// The passwords of the log-on bench's databases (logon.cpp makes them, logon_window.cpp logs on).
#pragma once

#include <QString>

inline const QString LogonDatabasePassword = QStringLiteral("bench-password");
inline const QString LogonStaffPassword = QStringLiteral("bench-staff-5");
