// The image module: the image lists that the main window and the dialogs share. The images come
// from the desktop's icon theme, or Qt's own icons where the theme lacks one.
#pragma once

#include "foundation/DataModule.h"

#include <QIcon>
#include <QList>

class TQuarnellImageModule : public TDataModule {
  Q_OBJECT

public:
  explicit TQuarnellImageModule(QObject *owner = nullptr);
  ~TQuarnellImageModule() override;

  // The Global Settings tree's and the module tabs' images: 0 a staff group, 1 a staff user,
  // 2 group 0, 3 User Profiles, 4 user 0, 5 the ASR tab.
  QList<QIcon> MainFormImageList;
  // The permission pages' images: 0 denied, 1 granted; at user level 2 inherited and denied by the
  // groups, 3 inherited and granted by a group.
  QList<QIcon> PermissionsImageList;
  // The tag permission page's images: 0 a flag not set, 1 a flag set, 2 a row taken from a group.
  QList<QIcon> TagPermissionImages;
  // A list's Default column: 0 a row that is not the default, 1 the default row.
  QList<QIcon> RadioImages;
};

// The image module of the program, set while it exists.
extern TQuarnellImageModule *QuarnellImageModule;
