// The dispatch tables of the six module trees: which dialog class each kind of node opens, in which
// edit mode, with which mode calls, and what the main window reloads after the dialog closed. The
// dialog classes themselves are registered by their subsystems (DialogRegistry.h); the main window
// looks them up by the class names of these tables.
#pragma once

#include "core/DialogRegistry.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace NodeDispatch {

// Which nodes of its keys a row takes: a record node's id differs from its type key.
enum class TNodes { Any, Record, Static };

// Where an argument of a mode call comes from.
enum class TSource {
  Constant,         // the row's value
  NodeIdNumber,     // the node's id as a number (0 when it is none)
  NodeIdOrMinusOne, // the node's id as a number, -1 when it is none
  NodeId,           // the node's id as text
  NodeKey,          // the node's type key
  ParentId,         // the id of the node's parent, as text
};

struct TArgument {
  TSource Source = TSource::Constant;
  int Value = 0;
};

struct TModeCallSpec {
  QString Name;
  std::vector<TArgument> Arguments;
};

// How a row opens its dialog.
enum class TOpening {
  Dialog,         // the class of the row, made, given its mode calls, shown modally, released
  GroupDialog,    // the staff group dialog, when the user may open it
  UserDialog,     // the staff user dialog, when the user may open it
  MarcViewEditor, // the view editor on the node's view
};

// What the main window does once the dialog has closed.
enum class TAfter {
  Nothing,
  RefreshIssnCenters,            // the ISSN Centers node is read again
  RebuildControlledPatronValues, // the Controlled Patron Values branch is built again
  ReloadParentPatronTypes,  // the parent (an institution) is selected, its patron types reloaded and expanded
  ReloadPatronTypes,        // the institution (the node, or the parent of a patron type) is reloaded
  ReloadParentLibraryDates, // the library above the category reloads its categories
  ReloadLibraryDates,       // the library reloads its categories
  ReloadEnrichedTypes,      // the Enriched Data Fields node (the node or its parent) reloads its types
};

struct TDispatchRow {
  QStringList Keys;
  TNodes Nodes = TNodes::Any;
  QString ClassName;
  // Set before the dialog is made; the dispatcher's own mode is set before the table is read.
  std::optional<int> EditMode;
  std::vector<TModeCallSpec> ModeCalls;
  TOpening Opening = TOpening::Dialog;
  TAfter After = TAfter::Nothing;
  // The database-wait cursor is shown before the dialog is made (the dialog resets it).
  bool WaitCursor = false;
  // Add on Location Names: the current institution must have item classes.
  bool NeedsItemClasses = false;
};

// The tables of the dispatchers and of their Add variants.
enum class TTable {
  GlobalDispatch,
  GlobalAdd,
  OpacDispatch,
  CatalogingDispatch,
  CirculationDispatch,
  CirculationAdd,
  AcquisitionsDispatch,
  AcquisitionsAdd,
  AsrDispatch,
};

// The rows of the table, first match first.
const std::vector<TDispatchRow> &Rows(TTable table);
// The six dispatchers' tables (without the Add variants).
const std::vector<TTable> &DispatchTables();
// Whether any table (an Add variant too) names the key: such a key opens only what its rows say.
bool NamedByTables(const QString &typeKey);
// The first row of the table that takes a node of the kind; null when none does.
const TDispatchRow *Match(TTable table, const QString &typeKey, bool record);

// The node a dispatcher acts on, as the mode calls read it.
struct TNodeFacts {
  QString TypeKey;
  QString Id;
  QString ParentId;
};
// The call with its arguments taken from the node.
TModeCall ModeCall(const TModeCallSpec &spec, const TNodeFacts &node);

} // namespace NodeDispatch
