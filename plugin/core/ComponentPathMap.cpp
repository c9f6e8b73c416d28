#include "plugin/core/ComponentPathMap.h"

bool ComponentPathLess::operator()(const ProAsmcomppath& a, const ProAsmcomppath& b) const {
  if (a.table_num != b.table_num) return a.table_num < b.table_num;
  // A length beyond the table never makes the comparison read past it.
  const int count = a.table_num < PROTK_PATH_IDS ? a.table_num : PROTK_PATH_IDS;
  for (int i = 0; i < count; ++i) {
    if (a.comp_id_table[i] != b.comp_id_table[i]) return a.comp_id_table[i] < b.comp_id_table[i];
  }
  return false;
}
