// Items, observers and helpers shared by the list and algorithm tests.
#pragma once

#include "foundation/StdAlgorithms.h"
#include "foundation/StdTypedList.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>
#include <vector>

class IValue : public IInterface {
public:
  virtual int GetValue() const = 0;
  virtual void SetValue(int value) = 0;
};

class TValue final : public IValue {
public:
  explicit TValue(int value) : FValue(value) {}
  int GetValue() const override { return FValue; }
  void SetValue(int value) override { FValue = value; }

private:
  int FValue;
};

// Unrelated to IValue, so a TOther is an IInterface but the wrong kind of item where IValue is
// expected.
class IOther : public IInterface {};
class TOther final : public IOther {};

// Makes a new object on each call: two calls with the same number give items that are equal in
// value but not in identity.
inline IInterfacePtr Value(int value)
{
  return std::make_shared<TValue>(value);
}

// Adds the items in the order of the vector to a list typed to IValue. A number that occurs twice
// becomes two separate items, and an empty vector gives an empty list.
inline IListPtr ListOf(const std::vector<int> &values)
{
  IListPtr list = TStdTypedListFactory::CreateList<IValue>();
  for (int value : values)
    list->Add(Value(value));
  return list;
}

// Reads the numbers back in iteration order, so a test can compare a whole list with a plain
// vector.
inline std::vector<int> Values(const IListPtr &list)
{
  std::vector<int> values;
  for (IValue &value : TypedItems<IValue>(list))
    values.push_back(value.GetValue());
  return values;
}

// Counts the notifications and ignores the object passed with them, so it tells how often it was
// notified, not by what.
class TCountingObserver final : public IObserver {
public:
  void Update(IInterface &) override { ++Count; }
  int Count = 0;
};

// Runs the statement and expects it to raise E with the message.
#define EXPECT_RAISES(statement, E, message)                                                                 \
  do {                                                                                                       \
    try {                                                                                                    \
      statement;                                                                                             \
      ADD_FAILURE() << "nothing raised";                                                                     \
    } catch (const E &error) {                                                                               \
      EXPECT_EQ(error.Message(), QStringLiteral(message));                                                   \
    }                                                                                                        \
  } while (false)
