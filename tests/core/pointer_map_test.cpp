#include "core/pointer_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace vantor;

// Random sets, erases and clears over a few thousand objects, so that probe runs collide,
// wrap around and are shifted back often; the map must agree with a plain map throughout.
TEST(PointerMap, AgreesWithAMapUnderRandomChurn) {
  std::mt19937 random(11);
  std::vector<int> objects(3000);
  TVnPointerMap<int, std::string> map;
  std::map<const int*, std::string> expected;
  for (int step = 0; step < 200'000; ++step) {
    const int* key = &objects[random() % objects.size()];
    switch (random() % 8) {
    case 0:
    case 1:
      map.Erase(key);
      expected.erase(key);
      break;
    case 2:
      if (random() % 500 == 0) {
        map.Clear();
        expected.clear();
      }
      break;
    default: {
      const std::string value = std::to_string(step);
      map.Set(key, value);
      expected[key] = value;
    }
    }
    if (step % 1000 == 0) {
      ASSERT_EQ(map.Empty(), expected.empty());
      for (const int& object : objects) {
        const std::string* found = map.Find(&object);
        auto it = expected.find(&object);
        ASSERT_EQ(found != nullptr, it != expected.end());
        if (found) {
          ASSERT_EQ(*found, it->second);
        }
      }
    }
  }
}

// A walk in the order the entries were noted takes the short way; it must find the same as
// the table, past erased entries and after the table is rebuilt.
TEST(PointerMap, AWalkInReadingOrderFindsWhatTheTableFinds) {
  std::vector<int> objects(1000);
  TVnPointerMap<int, int> map;
  for (int i = 0; i < 1000; ++i)
    map.Set(&objects[i], i);
  for (int i = 0; i < 1000; i += 3)
    map.Erase(&objects[i]);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 1000; ++i) {
      const int* found = map.Find(&objects[i]);
      ASSERT_EQ(found != nullptr, i % 3 != 0) << i;
      if (found) {
        ASSERT_EQ(*found, i + pass);
        map.Set(&objects[i], i + pass + 1);
      }
    }
    for (int i = 0; i < 40; ++i) // enough new entries to rebuild the table
      map.Set(&objects[i * 3], -1);
    for (int i = 0; i < 40; ++i)
      map.Erase(&objects[i * 3]);
  }
}
