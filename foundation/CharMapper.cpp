#include "foundation/CharMapper.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

const char *const TenTwoSix = "10 2 6";

// A decimal byte value 0..255, leading zeros allowed ("0065"); false for anything else.
bool readByte(const QString &token, char &byte)
{
  if (token.isEmpty())
    return false;
  int value = 0;
  for (QChar c : token) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
    value = value * 10 + (c.unicode() - '0');
    if (value > 255)
      return false;
  }
  byte = static_cast<char>(value);
  return true;
}

bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

} // namespace

bool TCharMappingRule::Matches(const char *window, qsizetype size) const
{
  // The window without the byte at the wildcard's place (when the window reaches it) must start
  // with the source bytes.
  const bool skipWildcard = SourceWildcard > 0 && size >= SourceWildcard;
  for (qsizetype i = 0; i < SourceBytes.size(); ++i) {
    const qsizetype at = skipWildcard && i >= SourceWildcard - 1 ? i + 1 : i;
    if (at >= size || window[at] != SourceBytes.at(i))
      return false;
  }
  return true;
}

QByteArray TCharMappingRule::WildcardByte(const QByteArray &window) const
{
  if (SourceWildcard > 0 && window.size() >= SourceWildcard)
    return window.mid(SourceWildcard - 1, 1);
  return {};
}

void TCharMappingRule::AppendOutput(std::string &key, const QByteArray &window) const
{
  if (Action != TAction::Put)
    return;
  if (OutputWildcard == 0) {
    key.append(OutputBytes.constData(), size_t(OutputBytes.size()));
    return;
  }
  if (SourceWildcard == 0)
    throw Exception(QStringLiteral("Character mapping rule specified without matching wildcards (.)"));
  // The output bytes with the wildcard's byte at its place.
  const qsizetype at = std::min<qsizetype>(OutputWildcard - 1, OutputBytes.size());
  key.append(OutputBytes.constData(), size_t(at));
  if (window.size() >= SourceWildcard)
    key.push_back(window.at(SourceWildcard - 1));
  key.append(OutputBytes.constData() + at, size_t(OutputBytes.size() - at));
}

TCharMappingRule TCharMappingRule::Parse(const QString &line)
{
  const Exception unreadable(QStringLiteral("Error in character mapping rule: ") + line);
  TCharMappingRule rule;
  rule.Action = line.contains(QLatin1String("PUT"))   ? TAction::Put
                : line.contains(QLatin1String("ALT")) ? TAction::Alt
                                                      : TAction::Skip;

  auto readSource = [&](const QStringList &tokens) {
    int place = 0;
    for (const QString &token : tokens) {
      ++place;
      char byte;
      if (token == QLatin1String("."))
        rule.SourceWildcard = place;
      else if (readByte(token, byte))
        rule.SourceBytes.append(byte);
      else
        throw unreadable;
    }
  };

  const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const qsizetype arrowWord = words.indexOf(QStringLiteral("->"));
  if (arrowWord < 0) {
    // Without an arrow every blank separates two source tokens.
    readSource(line.split(QLatin1Char(' ')));
  } else {
    readSource(words.mid(0, arrowWord));
    // The text after the arrow: the action word, then the action's tokens.
    int at = 0;
    for (qsizetype i = 0; i <= arrowWord; ++i)
      at = line.indexOf(words.at(i), at) + words.at(i).size();
    QString rest = line.mid(at);
    while (rest.startsWith(QLatin1Char(' ')))
      rest.remove(0, 1);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    const QString actionTokens = blank < 0 ? QString() : rest.mid(blank + 1);
    QStringList tokens;
    if (!actionTokens.isEmpty()) {
      for (const QString &token : actionTokens.split(QLatin1Char(' '))) {
        if (token.contains(QLatin1Char('#')))
          break;
        tokens.append(token);
      }
    }
    if (rule.Action == TAction::Put) {
      int place = 0;
      for (const QString &token : tokens) {
        ++place;
        char byte;
        if (token.isEmpty())
          continue;
        if (token == QLatin1String("."))
          rule.OutputWildcard = place;
        else if (readByte(token, byte))
          rule.OutputBytes.append(byte);
        else
          throw unreadable;
      }
    } else if (rule.Action == TAction::Alt) {
      tokens.removeAll(QString());
      rule.ChainName = Trim(tokens.join(QLatin1Char(' ')));
    }
  }
  // A rule that matches nothing would never let the mapping advance.
  if (rule.MatchLength() == 0)
    throw unreadable;
  return rule;
}

std::unique_ptr<TCharMapper> TCharMapper::LoadFromFile(const QString &path)
{
  auto mapper = Load(path, QString(), nullptr);
  mapper->FFileName = path;
  mapper->FCollapsesMarc21 = path.contains(QLatin1String("UTF8ToMARC21.map"));
  return mapper;
}

std::unique_ptr<TCharMapper> TCharMapper::CreateFromFile(const QString &path)
{
  try {
    return LoadFromFile(path);
  } catch (const Exception &e) {
    ShowLoadError(e);
    return nullptr;
  }
}

QString TCharMapper::LoadErrorText(const Exception &error)
{
  return QStringLiteral("Exception ") + error.ClassName() + QStringLiteral(" has been raised: ") +
         error.Message();
}

void TCharMapper::ShowLoadError(const Exception &error)
{
  MessageDlg(LoadErrorText(error), mtError, mbOK, 0);
}

std::unique_ptr<TCharMapper> TCharMapper::Load(const QString &path, const QString &name, TMapperList *list)
{
  QFile file(path);
  if (!file.exists())
    throw Exception(QStringLiteral("Mapping file does not exist: ") + path);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open mapping file: ") + path);

  return FromText(file.readAll(), name, list);
}

std::unique_ptr<TCharMapper> TCharMapper::FromText(const QByteArray &contents, const QString &name,
                                                   TMapperList *list)
{
  std::unique_ptr<TCharMapper> mapper(new TCharMapper);
  mapper->FName = name;
  if (list) {
    mapper->FLoaded = list;
  } else {
    mapper->FOwnedList = std::make_unique<TMapperList>();
    mapper->FLoaded = mapper->FOwnedList.get();
  }
  const QStringList lines = QString::fromUtf8(contents).split(QLatin1Char('\n'));
  for (const QString &raw : lines) {
    const QString line = Trim(raw);
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    mapper->FRules.push_back(TCharMappingRule::Parse(line));
    mapper->FMaxMatchLength = std::max(mapper->FMaxMatchLength, mapper->FRules.back().MatchLength());
  }
  for (const TCharMappingRule &rule : mapper->FRules) {
    // A rule whose first source token is the wildcard can start on any byte.
    if (rule.SourceBytes.isEmpty() || rule.SourceWildcard == 1) {
      for (auto &candidates : mapper->FCandidates)
        candidates.push_back(&rule);
    } else {
      mapper->FCandidates[static_cast<unsigned char>(rule.SourceBytes.at(0))].push_back(&rule);
    }
  }
  // A byte whose candidates all match one byte has its rule fixed: the one ChooseRule picks in
  // any window starting with it. Its output is kept when it needs no byte of the window.
  static const QByteArray nothing;
  for (int byte = 0; byte < 256; ++byte) {
    const std::vector<const TCharMappingRule *> &candidates = mapper->FCandidates[byte];
    if (std::any_of(candidates.cbegin(), candidates.cend(),
                    [](const TCharMappingRule *rule) { return rule->MatchLength() != 1; }))
      continue;
    const char first = static_cast<char>(byte);
    const TCharMappingRule *rule = mapper->ChooseRule(QByteArray::fromRawData(&first, 1));
    if (!rule || rule->Action == TCharMappingRule::TAction::Skip)
      mapper->FSingleByteOutput[byte] = &nothing;
    else if (rule->Action == TCharMappingRule::TAction::Put && rule->OutputWildcard == 0)
      mapper->FSingleByteOutput[byte] = &rule->OutputBytes;
  }
  return mapper;
}

QString TCharMapper::ChainedFileName(const QString &name)
{
  QString fileName = name;
  fileName.replace(QLatin1Char(' '), QLatin1Char('-'));
  return QDir(QCoreApplication::applicationDirPath())
      .filePath(QStringLiteral("catalog/mappings/") + fileName + QStringLiteral(".map"));
}

const TCharMappingRule *TCharMapper::ChooseRule(const QByteArray &window) const
{
  // Of the matching rules with the greatest match length: the first without a wildcard, else the
  // last of them.
  if (window.isEmpty())
    return nullptr;
  int length = 0;
  const TCharMappingRule *firstExact = nullptr;
  const TCharMappingRule *lastWildcard = nullptr;
  for (const TCharMappingRule *rule : FCandidates[static_cast<unsigned char>(window.at(0))]) {
    if (rule->MatchLength() < length || !rule->Matches(window.constData(), window.size()))
      continue;
    if (rule->MatchLength() > length) {
      length = rule->MatchLength();
      firstExact = nullptr;
      lastWildcard = nullptr;
    }
    if (rule->SourceWildcard == 0) {
      if (!firstExact)
        firstExact = rule;
    } else {
      lastWildcard = rule;
    }
  }
  return firstExact ? firstExact : lastWildcard;
}

QByteArray TCharMapper::MapString(const QString &text)
{
  QByteArray key;
  MapString(text, key);
  return key;
}

void TCharMapper::MapString(const QString &text, QByteArray &key)
{
  // A text of characters of one byte each whose rules are fixed (plain ASCII, mostly) is mapped
  // here, without its UTF-8 copy or a window for the rules: what sorting thousands of captions
  // takes. Anything else goes through the rules.
  if (!FRules.empty() && !FCollapsesMarc21 && FName != QLatin1String(TenTwoSix)) {
    // Most characters put one byte: the key starts as long as the text and grows for longer
    // outputs.
    if (key.size() < text.size())
      key.resize(text.size());
    char *out = key.data();
    char *end = out + key.size();
    bool fixed = true;
    for (const QChar c : text) {
      const char16_t unit = c.unicode();
      const QByteArray *output = unit < 0x80 ? FSingleByteOutput[unit] : nullptr;
      if (!output) {
        fixed = false;
        break;
      }
      const qsizetype length = output->size();
      if (length == 1 && out != end) {
        *out++ = output->front();
        continue;
      }
      if (end - out < length) {
        const qsizetype used = out - key.data();
        key.resize(std::max(key.size() * 2, used + length));
        out = key.data() + used;
        end = key.data() + key.size();
      }
      out = std::copy_n(output->constData(), length, out);
    }
    if (fixed) {
      const qsizetype used = out - key.constData();
      if (used == 0)
        key.clear();
      else if (used < key.size())
        key.truncate(used);
      return;
    }
  }
  key = MapBytes(text.toUtf8());
}

QByteArray TCharMapper::MapBytes(const QByteArray &text)
{
  QByteArray key;
  if (FRules.empty())
    return key;
  FMapping = true;
  struct TMappingScope {
    bool &mapping;
    ~TMappingScope() { mapping = false; }
  } scope{FMapping};

  qsizetype position = 0;
  const TCharMappingRule *chain = nullptr;
  QByteArray chainWindow;
  const bool reversesDigits = FName == QLatin1String(TenTwoSix);
  // The key is built a byte at a time in a plain string, where an append costs a few
  // instructions, and made a byte array once.
  std::string bytes;
  bytes.reserve(size_t(text.size()));
  while (position < text.size()) {
    // A byte whose rule is fixed puts its output without the rules being tried (digits keep to
    // the reversing below).
    if (const QByteArray *output = FSingleByteOutput[static_cast<unsigned char>(text.at(position))];
        output && !(reversesDigits && isDigit(text.at(position)))) {
      bytes.append(output->constData(), size_t(output->size()));
      ++position;
      continue;
    }
    const QByteArray window = QByteArray::fromRawData(
        text.constData() + position, std::min<qsizetype>(FMaxMatchLength, text.size() - position));
    const TCharMappingRule *rule = ChooseRule(window);
    if (rule && rule->Action == TCharMappingRule::TAction::Alt) {
      chain = rule;
      chainWindow = window;
      break;
    }
    const size_t keyed = bytes.size();
    if (rule)
      rule->AppendOutput(bytes, window);
    const int consumed = rule ? rule->MatchLength() : 1;
    if (reversesDigits && isDigit(text.at(position)) && position != text.size() - 1) {
      // A run of digits goes in reversed in place of the rule's output.
      bytes.resize(keyed);
      qsizetype end = position;
      while (end < text.size() && isDigit(text.at(end)))
        ++end;
      for (qsizetype at = end; at > position; --at)
        bytes.push_back(text.at(at - 1));
      position = end;
    } else {
      position += consumed;
    }
  }
  if (!bytes.empty())
    key = QByteArray(bytes.data(), qsizetype(bytes.size()));

  if (chain) {
    QString name = chain->ChainName;
    name.replace(QLatin1Char('.'), QString::fromLatin1(chain->WildcardByte(chainWindow)));
    TCharMapper *next = Chained(name);
    if (next && next->FMapping) {
      // A chain that leads back to a mapping it came through would hand every rest on again, as
      // deep as the text is long: refused as a mapping that fails to load, the rest contributes
      // nothing.
      ShowLoadError(Exception(QStringLiteral("Character mapping chain leads back to the mapping ") + name));
    } else if (next) {
      key += next->MapBytes(text.mid(position + chain->MatchLength()));
    }
  }

  if (FCollapsesMarc21) {
    TMARC21CollapsedString collapsed;
    collapsed.SetText(key);
    return collapsed.GetText();
  }
  return key;
}

TCharMapper *TCharMapper::Chained(const QString &name)
{
  for (const auto &mapper : *FLoaded)
    if (mapper->FName == name)
      return mapper.get();
  try {
    FLoaded->push_back(Load(ChainedFileName(name), name, FLoaded));
    return FLoaded->back().get();
  } catch (const Exception &e) {
    ShowLoadError(e);
    return nullptr;
  }
}

namespace {

QByteArray escapeOf(int set)
{
  switch (set) {
  case 0:
    return QByteArray("\x1b(B");
  case 1:
    return QByteArray("\x1bg");
  case 2:
    return QByteArray("\x1b"
                      "b");
  case 3:
    return QByteArray("\x1bp");
  case 4:
    return QByteArray("\x1b(3");
  case 5:
    return QByteArray("\x1b)4");
  case 6:
    return QByteArray("\x1b(2");
  default:
    return {};
  }
}

} // namespace

void TMARC21CollapsedString::SwitchTo(int set)
{
  if (set == FCurrentSet)
    return;
  // A return to Basic Latin waits while another escape or a blank follows.
  if (set == 0 && FPosition < FInput.size() && (FInput.at(FPosition) == 27 || FInput.at(FPosition) == 32))
    return;
  FOutput += escapeOf(set);
  FCurrentSet = set;
}

void TMARC21CollapsedString::SetText(const QByteArray &text)
{
  FInput = text;
  FOutput.clear();
  FPosition = 0;
  while (FPosition < FInput.size()) {
    const char byte = FInput.at(FPosition);
    if (byte == 31) {
      if (FFirstDelimiter) {
        FFirstDelimiter = false;
      } else if (FCurrentSet != 0) {
        FOutput += escapeOf(0);
        FCurrentSet = 0;
      }
      FOutput += byte;
      ++FPosition;
    } else if (byte == 32) {
      FOutput += byte;
      ++FPosition;
      SwitchTo(0);
    } else if (byte == 27) {
      ++FPosition;
      int set = 7;
      if (FPosition >= FInput.size()) {
        set = 0;
      } else {
        const char next = FInput.at(FPosition);
        if (next == 's' || next == 'g' || next == 'b' || next == 'p') {
          set = next == 's' ? 0 : next == 'g' ? 1 : next == 'b' ? 2 : 3;
          ++FPosition;
        } else if ((next == '(' || next == ')') && FPosition + 1 < FInput.size()) {
          const char final = FInput.at(FPosition + 1);
          const int found = final == '3' ? 4 : final == '4' ? 5 : final == '2' ? 6 : final == 'B' ? 0 : 7;
          if (found != 7) {
            set = found;
            FPosition += 2;
          }
        }
      }
      SwitchTo(set);
    } else {
      FOutput += byte;
      ++FPosition;
    }
  }
  if (FOutput.isEmpty())
    FOutput = FInput.isEmpty() ? QByteArray(" ") : FInput;
  else if (FCurrentSet != 0)
    FOutput += escapeOf(0);
}
