/*
 * Checks the ordering of component paths that ComponentPathMap uses for its keys. Both tests
 * compare in both directions, because two paths are the same key exactly when neither comes before
 * the other.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "plugin/core/ComponentPathMap.h"

namespace {

// The path starts zeroed, so ids beyond table_num are 0 unless a test sets them.
ProAsmcomppath path(std::initializer_list<int> ids, ProMdl owner = nullptr) {
  ProAsmcomppath p{};
  p.owner = owner;
  for (int id : ids) p.comp_id_table[p.table_num++] = id;
  return p;
}

TEST(ComponentPathLess, LengthFirstThenIdsAsSignedIntegers) {
  const ComponentPathLess less;
  struct Case {
    ProAsmcomppath a, b;
    bool aFirst, bFirst;
  };
  ProAsmcomppath withJunk = path({4, 5});
  withJunk.comp_id_table[2] = 99;  // ids beyond the length play no part
  // {9, 9} comes before {1, 1, 1} because length 2 is below 3, whatever the ids. The last row
  // shows that the owner plays no part.
  const Case cases[] = {
      {path({}), path({1}), true, false},
      {path({9, 9}), path({1, 1, 1}), true, false},
      {path({1, 2}), path({1, 3}), true, false},
      {path({-5}), path({3}), true, false},
      {path({2, 1}), path({1, 9}), false, true},
      {path({4, 5}), withJunk, false, false},
      {path({4, 5}, reinterpret_cast<ProMdl>(0x10)), path({4, 5}), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(less(c.a, c.b), c.aFirst);
    EXPECT_EQ(less(c.b, c.a), c.bFirst);
  }

  ComponentPathMap<int> map;
  map[path({4, 5})] = 1;
  map[withJunk] = 2;  // the same key: its value is replaced
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at(path({4, 5})), 2);
}

TEST(ComponentPathLess, ALengthBeyondTheTableReadsOnlyTheTable) {
  ProAsmcomppath a = path({}), b = path({});
  a.table_num = b.table_num = 1000;
  // The paths differ only in the table's last id, 0 against 1, so that slot must still be
  // compared.
  b.comp_id_table[PROTK_PATH_IDS - 1] = 1;
  const ComponentPathLess less;
  EXPECT_TRUE(less(a, b));
  EXPECT_FALSE(less(b, a));
}

}  // namespace
