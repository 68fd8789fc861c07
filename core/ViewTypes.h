// The kinds of client view of the view editor: the view id, the letters of the kind, the
// description and the help context of the view's editor page.
#pragma once

#include <QString>
#include <vector>

struct TViewTypeInfo {
  int ViewId;
  QString Kind;
  QString Description;
  int HelpContext;
};

// The 45 view types in the editor's order. 20001 to 20029 are screens of the staff client, 30001
// to 30099 screens of the web catalogue.
const std::vector<TViewTypeInfo> &ViewTypeInfos();
// The row of the view type; none for a number that is no view type.
const TViewTypeInfo *FindViewType(int viewId);

// The letters of Kind: the view editor's pages a view type shows.
namespace ViewPage {
constexpr char Primary = 'P';
constexpr char General = 'G';
constexpr char Items = 'I';
constexpr char PatronActivity = 'A';
constexpr char PatronAccount = 'C';
constexpr char PatronCheckOut = 'K';
constexpr char PatronCheckIn = 'N';
} // namespace ViewPage

// The caption of the page a letter names ("Primary Display"); empty for any other letter.
QString ViewPageName(char letter);
