// The per-frame uniform records as the setters upload them (effect/frame/uniform_fields.h), as
// members with a byte offset and size, so tests can walk a record by name (compare two records
// word by word, or compare a record with a linked program); and member(), which makes the same
// of any other record's member for a test's own tables.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "effect/frame/uniform_fields.h"

namespace plumora::test {

// One member of a record: the name it is reported under, its byte offset, its size and the size
// of one element (an array's element, else the whole member).
struct Member {
  std::string name;
  std::size_t offset = 0;
  std::size_t bytes = 0;
  std::size_t elementBytes = 0;
};

// Returns the member `field` of Record under `name`, located on a value-initialised record.
template <class Record, class Field>
inline Member member(const char* name, Field Record::*field) {
  static const Record probe{};
  const auto* base = reinterpret_cast<const char*>(&probe);
  const auto* at = reinterpret_cast<const char*>(&(probe.*field));
  return Member{name, static_cast<std::size_t>(at - base), sizeof(Field),
                sizeof(std::remove_all_extents_t<Field>)};
}

// Returns the rows of a record's uniform table as members (a vec's element is one float).
inline std::vector<Member> membersOf(std::span<const UniformField> fields) {
  std::vector<Member> members;
  for (const UniformField& field : fields) {
    const std::size_t bytes = 4 * static_cast<std::size_t>(componentsOf(field.type));
    members.push_back(Member{field.name, field.offset, bytes, 4});
  }
  return members;
}

inline const std::vector<Member>& turbMembers() {
  static const std::vector<Member> members = membersOf(kTurbUniformFields);
  return members;
}

inline const std::vector<Member>& mainMembers() {
  static const std::vector<Member> members = membersOf(kMainUniformFields);
  return members;
}

}  // namespace plumora::test
