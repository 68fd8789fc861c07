// Switches of the other modules that decide which nodes the module trees show. Each reads its
// global system parameter anew on the main session at every call; database errors reach the
// caller.
#pragma once

// The database is a Wyn database: global toggle 176 is 1.
class TWynDatabaseFlag {
public:
  static bool IsWynDatabase();
};

// The ZembKiv edition: global toggle 9 is 8.
class TZembKivParameter {
public:
  static bool IsZembKivEdition();
};

// The extended patron editor interface: global numeric 134 is 1.
class TPatronEditorInterfaceParameter {
public:
  static bool IsExtendedInterface();
};

// The alternate patron fields are supported: global toggle 79 is non-zero.
class TSupportAlternatePatronFields {
public:
  static bool IsEnabled();
};

// At least one enriched data field type exists.
class TPOEnrichedTypeChecker {
public:
  static bool TypesExist();
};
