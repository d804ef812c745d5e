#include "looks/look_names.h"

#include <cctype>

std::string LookDisplayName(std::string_view materialName, std::string_view kindPrefix) {
  std::string_view words = materialName;
  if (words.size() > kindPrefix.size() && words.substr(0, kindPrefix.size()) == kindPrefix) {
    words.remove_prefix(kindPrefix.size());
  }
  std::string name;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto c = static_cast<unsigned char>(words[i]);
    const bool startsWord =
        i > 0 && std::isupper(c) != 0 && std::isupper(static_cast<unsigned char>(words[i - 1])) == 0;
    if (startsWord) name.push_back(' ');
    name.push_back(words[i]);
  }
  return name;
}

std::string ChangeBallLabel(const std::string& materialName, const std::string& otherMaterialName, int ballIndex) {
  std::string look = LookDisplayName(materialName, "Ball");
  if (look.empty()) look = "Ball";
  if (materialName == otherMaterialName) look += " " + std::to_string(ballIndex + 1);
  return look + " \xC2\xBB";
}
