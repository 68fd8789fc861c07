// HTML reports: a small tree of elements (paragraphs, tables of rows and cells) under a body,
// written by a document into one HTML 4.01 Transitional file that the person names, then opened
// with the program associated with HTML files.
//
// Texts, titles and attribute values are escaped as they are written, so a description holding
// "<" or "&" stays text. `Attributes` is raw markup that the program itself supplies and is
// written as it stands.
#pragma once

#include <QString>
#include <memory>
#include <vector>

// Base of the elements; it owns its children and writes their markup in order.
class THTMLObject {
public:
  THTMLObject() = default;
  virtual ~THTMLObject();
  THTMLObject(const THTMLObject &) = delete;
  THTMLObject &operator=(const THTMLObject &) = delete;

  // Appends the child and takes it over; answers its index. A child this element does not accept
  // raises "Attempt to add an invalid object." and stays with the caller.
  template <class T> int Add(std::unique_ptr<T> &&child)
  {
    check(child.get());
    FChildren.emplace_back(child.release());
    return ChildCount() - 1;
  }
  // Whether this element takes the child.
  virtual bool Accepts(const THTMLObject &child) const;
  virtual QString GetHTML() const;

  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  THTMLObject *Child(int index) const;

  // Raw attribute text written into the opening tag.
  QString Attributes;

protected:
  QString childrenHTML() const;

private:
  void check(const THTMLObject *child) const;
  std::vector<std::unique_ptr<THTMLObject>> FChildren;
};

class THTMLParagraph : public THTMLObject {
public:
  // A paragraph has no children.
  bool Accepts(const THTMLObject &child) const override;
  QString GetHTML() const override;

  QString Text;
  QString Align;
};

class THTMLTableData : public THTMLObject {
public:
  // True makes the cell a header cell (th), false a data cell (td).
  void SetHeader(bool header);
  QString GetHTML() const override;

  QString Align;
  int ColSpan = -1; // -1: not written

private:
  QString FOpenTag = QStringLiteral("<td");
  QString FCloseTag = QStringLiteral("</td>");
};

class THTMLTableRow : public THTMLObject {
public:
  // Takes cells only.
  bool Accepts(const THTMLObject &child) const override;
  QString GetHTML() const override;
};

class THTMLTable : public THTMLObject {
public:
  // Takes rows only.
  bool Accepts(const THTMLObject &child) const override;
  QString GetHTML() const override;

  QString Align;
  // -1: not written.
  int Border = -1;
  int CellSpacing = -1;
  int CellPadding = -1;
};

// The document's body: its tables and paragraphs in order.
class THTMLBody {
public:
  // Appends a table or a paragraph and takes it over; anything else raises "Attempt to add an
  // invalid object." and stays with the caller.
  template <class T> void Add(std::unique_ptr<T> &&element)
  {
    check(element.get());
    FElements.emplace_back(element.release());
  }
  QString GetHTML() const;
  int Count() const { return static_cast<int>(FElements.size()); }

private:
  static void check(const THTMLObject *element);

  std::vector<std::unique_ptr<THTMLObject>> FElements;
};

class THTMLDocument {
public:
  static const QString DefaultFileName;
  static const QString UserLacksPermissionToSaveMessage;

  // The file's text, lines ended by carriage return and line feed.
  QString GetText() const;
  // Asks for the file in a save dialog (current directory, DefaultFileName) and writes the report,
  // replacing an existing file. When the file cannot be written there, says so and asks again;
  // Cancel writes nothing and ends the save. Answers the file written, "" after Cancel.
  QString Save();
  // Save, then opens the file with its program. A report that cannot be opened raises an error
  // (the file stays written).
  void SaveAndOpen();
  // Tells the person that the chosen place cannot be written: the main data module's translated
  // message when that module exists, else the text as it stands.
  static void ShowUserLacksPermissionToSave();

  QString Title;
  THTMLBody Body;

private:
  bool write(const QString &fileName) const;
};

// Text escaped for HTML content and for attribute values between double quotes.
QString HtmlEscape(const QString &text);
