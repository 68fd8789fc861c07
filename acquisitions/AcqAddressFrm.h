// Acquisitions Addresses: the institution's shipping and billing addresses, each with its name,
// identification, postal address, notes and the locations it serves. Edits stay in the dialog
// until OK or Apply writes the changed addresses; an address in use is neither invalidated nor
// deleted.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAcqAddress;
class TAcqAddressList;
class TMessageString;
class TStatusBar;

class TAcqAddressFrm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TAcqAddressFrm(QWidget *owner = nullptr);
  ~TAcqAddressFrm() override;

  void SyncWithDb() override;

  // The image an address item shows: 1 valid for use, 0 not.
  static constexpr int ImageIndexRole = Qt::UserRole + 1;

  QListWidget *const AddressListView;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  QTabWidget *const PageControl;
  QWidget *const NameTab;
  QWidget *const AddressTab;
  QWidget *const LocationsTab;
  QWidget *const NotesTab;
  QLineEdit *const LibraryNameEdit;
  QLineEdit *const AlternateNameEdit;
  QLineEdit *const LibraryIdEdit;
  QComboBox *const AgencyComboBox;
  QCheckBox *const ValidCheckBox;
  QLineEdit *const Address1Edit;
  QLineEdit *const Address2Edit;
  QLineEdit *const Address3Edit;
  QLineEdit *const CityEdit;
  QLineEdit *const CountyEdit;
  QLineEdit *const StateEdit;
  QLineEdit *const PostalCodeEdit;
  QComboBox *const CountryComboBox;
  QPlainTextEdit *const NotesMemo;
  QTreeWidget *const LocationTree;
  TButton *const OkBtn;
  TButton *const CancelBtn;
  TButton *const ApplyBtn;
  TStatusBar *const StatusBar;
  TMessageString *const InUseHeaderMessage;
  TMessageString *const InUseDetailMessage;
  TMessageString *const InUseDistMessage;
  TMessageString *const InUseVendorMessage;
  TMessageString *const InUseDefaultMessage;
  TMessageString *const UnsavedChangesMessage;
  TMessageString *const DuplicateLibraryIdMessage;

protected:
  // Every way out that cancels asks whether to save the changes: Yes saves and closes once stored,
  // No closes without saving, Cancel stays.
  bool MayDropChanges() override;
  // After a lost connection nothing the dialog shows can be saved: a way out no longer asks.
  void HandleConnectionLost(const Exception &error) override;

private:
  bool FConnectionLost = false;

  // Shows the addresses of the list, which the dialog then holds, and selects the item of that
  // caption, else the first.
  void showList(std::unique_ptr<TAcqAddressList> list, const QString &selectCaption);
  void fillLookups();
  void buildLocationTree();
  // Expands every node of the location tree, built since, once its page is the one shown.
  void expandShownTree();
  void addItem(TAcqAddress *address);
  TAcqAddress *addressOf(const QListWidgetItem *item) const;
  // The selected address; null when no item is selected.
  TAcqAddress *selected() const;
  void showAddress(const TAcqAddress &address);
  void markChanged(TAcqAddress &address);
  void showImage(QListWidgetItem *item, const TAcqAddress &address);
  // The control's value went to the selected address when it differed; the item is marked changed.
  void edited(void (TAcqAddress::*setter)(const QString &), const QString &(TAcqAddress::*getter)() const,
              const QString &value);
  void validClicked();
  void locationToggled(QTreeWidgetItem *node);
  void addClick();
  void deleteClick();
  // Shows why the address may be neither invalidated nor deleted; false when it is not in use.
  bool tellInUse(const TAcqAddress &address);
  // Tells and answers true when an order type's ship-to address default is the address.
  bool tellShipToDefault(const TAcqAddress &address);
  // Writes the changed and deleted addresses and commits them; after Apply reads the list again.
  // An address or a location link another workstation changed since the dialog read them stops
  // the save before it writes, and the dialog shows the addresses as stored.
  bool save(bool apply);

  std::unique_ptr<TAcqAddressList> FList;
  // The items' images, by image index.
  QIcon FImages[2];
  bool FFillingTree = false;
  bool FTreeToExpand = false;
  // The location tree's nodes by location id, and those ticked.
  QHash<int, QTreeWidgetItem *> FLocationNodes;
  QSet<QTreeWidgetItem *> FTickedNodes;
  // The institution's addresses and their location links as read: the save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
