// The carousel's operations and fields by name, for the driver's `call`, `set` and `get`.
#include <sstream>

#include "platform/args.h"
#include "platform/scene.h"
#include "selection/scroll_list_manager.h"

using namespace platform;

namespace {

// Turns the null result of a failed lookup into an ArgError, so callers can use the reference
// without a test of their own.
GameObject& NamedObject(const std::string& name) {
  GameObject* o = SceneManager::Get().FindByName(name);
  if (!o) throw ArgError{"no object named '" + name + "'"};
  return *o;
}

// Puts one space between values and none at either end: 1, 0.5 and 1 become "1 0.5 1", and an
// empty vector becomes an empty string.
template <class T>
std::string Joined(const std::vector<T>& values) {
  std::ostringstream s;
  for (size_t i = 0; i < values.size(); ++i) s << (i ? " " : "") << values[i];
  return s.str();
}

std::string VecText(Vec3 v) {
  std::ostringstream s;
  s << v.x << " " << v.y << " " << v.z;
  return s.str();
}

}  // namespace

bool ScrollListManager::Invoke(std::string_view operation, const Args& args) {
  // Runs a member function that takes no arguments, after checking that none were given, so the
  // operations below need only name their function.
  auto plain = [&](void (ScrollListManager::*fn)()) {
    ExpectArgs(args, 0);
    (this->*fn)();
  };
  if (operation == "LoadAllTexture") {
    plain(&ScrollListManager::LoadAllTexture);
  } else if (operation == "SetCurrentCharacter") {
    plain(&ScrollListManager::SetCurrentCharacter);
  } else if (operation == "BackwardButtonPressed") {
    plain(&ScrollListManager::BackwardButtonPressed);
  } else if (operation == "ForwardButtonPressed") {
    plain(&ScrollListManager::ForwardButtonPressed);
  } else if (operation == "FillSlotsFromItems") {
    plain(&ScrollListManager::FillSlotsFromItems);
  } else if (operation == "SetNewPos" || operation == "LoadGame" || operation == "OnItemClicked") {
    // These three share one integer argument, which is read before the choice between them, so
    // none of them starts before its index has been converted.
    ExpectArgs(args, 1);
    const int n = IntArg(args, 0);
    if (operation == "SetNewPos")
      SetNewPos(n);
    else if (operation == "LoadGame")
      LoadGame(n);
    else
      OnItemClicked(n);
  } else if (operation == "SetButtonActive" || operation == "SetButtonInactive") {
    ExpectArgs(args, 1);
    // The argument is an object's name. It is resolved first, so an unknown name ends in the
    // ArgError and neither button method is called.
    GameObject& button = NamedObject(StringArg(args, 0));
    if (operation == "SetButtonActive")
      SetButtonActive(&button);
    else
      SetButtonInactive(&button);
  } else {
    // False reports an unknown operation name; the arguments have not been looked at by then.
    return false;
  }
  return true;
}

bool ScrollListManager::SetField(std::string_view field, const Args& args) {
  // The field is bound by reference and assigned last, after the count check and the conversion.
  auto number = [&](float& target) {
    ExpectArgs(args, 1);
    target = FloatArg(args, 0);
  };
  auto flag = [&](bool& target) {
    ExpectArgs(args, 1);
    target = BoolArg(args, 0);
  };
  if (field == "currentCharCheckTemp") {
    number(currentCharCheckTemp);
  } else if (field == "lerpingSpeed") {
    number(lerpingSpeed);
  } else if (field == "focusedElementScale") {
    number(focusedElementScale);
  } else if (field == "unfocusedElementsScale") {
    number(unfocusedElementsScale);
  } else if (field == "useButtons") {
    flag(useButtons);
  } else if (field == "currentCharacter") {
    ExpectArgs(args, 1);
    // Only the index is stored here: the container's position and newLerpPosition are not touched
    // by this assignment.
    currentCharacter = IntArg(args, 0);
  } else if (field == "containerPosition") {
    ExpectArgs(args, 2);
    // Takes x and y only and sets z to 0, so setting -250 and 0 reads back through GetField as
    // "-250 0 0".
    gameObject().localPosition = {FloatArg(args, 0), FloatArg(args, 1), 0};
  } else {
    return false;
  }
  return true;
}

// Answers with text made from the state at the time of the call and changes nothing; nullopt means
// the field name is unknown, which differs from an empty string.
std::optional<std::string> ScrollListManager::GetField(std::string_view field) const {
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  if (field == "currentCharacter") return std::to_string(currentCharacter);
  if (field == "buttonPressed") return b(buttonPressed);
  if (field == "lerping") return b(lerping);
  if (field == "dragging") return b(dragging_);
  if (field == "horizontalList") return b(horizontalList);
  if (field == "useButtons") return b(useButtons);
  if (field == "firstPos") return std::to_string(firstPos);
  if (field == "saveIndexString") return saveIndexString;
  if (field == "texWidth") return std::to_string(texWidth);
  if (field == "texHeight") return std::to_string(texHeight);
  // std::to_string writes a float with six decimals, so 0.75 reads "0.750000" here, while the
  // stream used by Joined and VecText writes "0.75".
  if (field == "currentCharCheckTemp") return std::to_string(currentCharCheckTemp);
  if (field == "lerpingSpeed") return std::to_string(lerpingSpeed);
  if (field == "focusedElementScale") return std::to_string(focusedElementScale);
  if (field == "unfocusedElementsScale") return std::to_string(unfocusedElementsScale);
  if (field == "snapPositions") return Joined(snapPositions);
  if (field == "listOfCharacters") {
    std::vector<std::string> names;
    // A null entry still yields a word, so the position of a name in the answer matches its index
    // in the list.
    for (const GameObject* o : listOfCharacters) names.push_back(o ? o->name : "none");
    return Joined(names);
  }
  if (field == "itemScales") {
    std::vector<float> scales;
    // Only the x scale is reported, with 0 standing for a null entry: scales of 1, a null and 0.5
    // read "1 0 0.5".
    for (const GameObject* o : listOfCharacters) scales.push_back(o ? o->localScale.x : 0);
    return Joined(scales);
  }
  if (field == "newLerpPosition") return VecText(newLerpPosition);
  if (field == "containerPosition") return VecText(gameObject().localPosition);
  if (field == "currentKey") return KeyOf(currentCharacter);
  if (field == "itemKeys") {
    std::vector<std::string> keys;
    // Counts the container's children rather than listOfCharacters, because a key belongs to a
    // child index.
    for (int32_t i = 0; i < static_cast<int32_t>(gameObject().childCount()); ++i) keys.push_back(KeyOf(i));
    return Joined(keys);
  }
  if (field == "allTexturesDic") {
    // The cached keys of this list's items, in item order.
    std::vector<std::string> keys;
    // count looks a key up without adding an entry. If only items 0 and 2 of four are cached, the
    // answer holds those two keys; cached keys that match no item here are left out.
    for (int32_t i = 0; i < static_cast<int32_t>(gameObject().childCount()); ++i)
      if (allTexturesDic.count(KeyOf(i))) keys.push_back(KeyOf(i));
    // An answer without cached items is the word "none", whereas itemKeys of an empty container is
    // an empty string.
    return keys.empty() ? std::string("none") : Joined(keys);
  }
  return std::nullopt;
}
