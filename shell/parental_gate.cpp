/*
 * Holds one callback back until a sum is solved. Ask stores the callback with the current scene
 * load count, draws a sum and shows the panel. Choose compares the pressed index with the index of
 * the right answer, then either draws another sum or goes on to Pass, which runs the callback.
 * While the panel is up, Update watches for a changed load count and for Escape. The panel's own
 * active state is the record of whether the gate is asking, so without a panel Choose and Update
 * do nothing.
 */
#include "shell/parental_gate.h"

#include <algorithm>

#include "platform/args.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

ParentalGate* ParentalGate::Instance() { return SceneManager::Get().FindFirst<ParentalGate>(); }

void ParentalGate::Start() {
  // An Ask made before Start has already shown the panel, and hiding it here would strand that
  // request.
  if (!pending_) Show(false);
}

void ParentalGate::Update() {
  if (!showing()) return;
  if (SceneManager::Get().loadCount() != askedInLoad_ || Input::GetKeyDown(Key::Escape)) Cancel();
}

void ParentalGate::Ask(std::function<void()> onPass) {
  pending_ = std::move(onPass);
  askedInLoad_ = SceneManager::Get().loadCount();
  NewSum();
  Show(true);
}

void ParentalGate::NewSum() {
  // Two numbers from 3 to 9: a sum of 6 to 18, beyond what most children of four to eight
  // add at a glance, easy for a grown-up. The two wrong answers lie close to the right one.
  left_ = Random::Range(3, 10);
  right_ = Random::Range(3, 10);
  const int sum = left_ + right_;
  int wrong[2];
  const int offsets[] = {-3, -2, -1, 1, 2, 3};
  const int first = Random::Range(0, 6);
  int second = Random::Range(0, 5);
  // Stepping over first keeps the two offsets different: first 2 and second 2 become indexes 2 and
  // 3, offsets -1 and 1, so a sum of 12 gets 11 and 13. The smallest sum, 6, gives no choice below
  // 3.
  if (second >= first) ++second;
  wrong[0] = sum + offsets[first];
  wrong[1] = sum + offsets[second];
  answer_ = Random::Range(0, kChoices);
  // w moves on only at the wrong places: with answer_ 1 the order is wrong[0], sum, wrong[1].
  for (int i = 0, w = 0; i < kChoices; ++i) choices_[i] = i == answer_ ? sum : wrong[w++];
  if (question) question->text = std::to_string(left_) + " + " + std::to_string(right_) + " = ?";
  for (int i = 0; i < kChoices; ++i)
    if (choiceLabels[i]) choiceLabels[i]->text = std::to_string(choices_[i]);
}

void ParentalGate::Show(bool visible) {
  if (panel) panel->SetActive(visible);
}

void ParentalGate::Choose(int choice) {
  if (!showing()) return;
  if (choice != answer_) {
    Log::Info("Parental gate: wrong answer");
    NewSum();
    return;
  }
  Pass();
}

void ParentalGate::Pass() {
  // Taken out and cleared before it runs, so that an action which calls Ask again keeps its new
  // request.
  std::function<void()> action = std::move(pending_);
  pending_ = nullptr;
  // A scene load may come after Ask but before Update has noticed it, so the count is compared
  // here too.
  if (SceneManager::Get().loadCount() != askedInLoad_) action = nullptr;  // its scene is gone
  Show(false);
  ++passes_;
  if (action) Log::Guarded("Parental gate's request", action);
}

void ParentalGate::Cancel() {
  pending_ = nullptr;
  Show(false);
}

bool ParentalGate::Invoke(std::string_view operation, const Args& args) {
  if (operation == "Choose") {
    ExpectArgs(args, 1);
    Choose(IntArg(args, 0));
  } else if (operation == "Cancel") {
    ExpectArgs(args, 0);
    Cancel();
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> ParentalGate::GetField(std::string_view field) const {
  if (field == "showing") return std::string(showing() ? "1" : "0");
  if (field == "question") return question ? question->text : std::string();
  if (field == "answer") return std::to_string(answer_);
  if (field == "choices") {
    std::string s;
    for (int i = 0; i < kChoices; ++i) {
      if (i) s += ' ';  // not " " + std::string: g++ 12 warns falsely (-Wrestrict) on that
      s += std::to_string(choices_[i]);
    }
    return s;
  }
  if (field == "passes") return std::to_string(passes_);
  return std::nullopt;
}
