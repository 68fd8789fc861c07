// The errors of a disk that refuses the database's writes: the session goes on, and the work may
// be tried again once the disk answers.
#pragma once

namespace oracle {

// The disk refused a write: full, or failing (a write or sync of the file or its log failed).
constexpr int DiskFullCode = 1653;
constexpr int DiskFailingCode = 1114;
// A commit whose log sync failed, while its pages could not yet be settled out of the log: a crash
// before the disk answers again may bring the commit back.
constexpr int CommitMayBeStoredCode = 25408;
// For TOracleSession::InjectFault: a disk failing for good, whose writes fail too once a sync has
// failed; told as DiskFailingCode.
constexpr int DiskFailingForGoodFault = -DiskFailingCode;

} // namespace oracle
