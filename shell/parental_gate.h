// A grown-up's check before the game leaves for a store page or a web site: a sum written in
// numbers with three big answers to choose from. A tap on a promotion card, an ad card or the
// privacy link asks the gate (Ask) instead of opening the address; the right answer closes
// the gate and runs what was asked for, a wrong one keeps it closed to the address and asks
// another sum. The close button and Escape close it and drop the request.
//
// One gate serves every scene: its object is kept across scene loads and drawn over every
// other widget, the ads' cards included (ParentalGate::Instance finds it). A scene load
// closes it and drops the request, which may belong to an object of the old scene.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class ParentalGate : public platform::Behaviour {
 public:
  static constexpr int kChoices = 3;

  // Set by the builder of its widgets.
  platform::GameObject* panel = nullptr;  // shown while the gate asks
  platform::Text* question = nullptr;     // "7 + 5 = ?"
  std::array<platform::Text*, kChoices> choiceLabels{};

  // The gate of the running game, or none when no scene has made one.
  static ParentalGate* Instance();

  void Start() override;   // hidden until asked
  void Update() override;  // Escape closes it, and so does a scene load

  // Shows a new sum; passing it runs `onPass` once. A second Ask while it shows replaces the
  // request (the last tap wins).
  void Ask(std::function<void()> onPass);
  // The answer button `choice` (0..2) was pressed.
  void Choose(int choice);
  // Closes it and drops the request.
  void Cancel();
  // As if the right answer had been chosen (the script driver's `gate pass`).
  void Pass();

  bool showing() const { return panel && panel->activeSelf(); }
  int left() const { return left_; }
  int right() const { return right_; }
  int answerChoice() const { return answer_; }
  int choice(int i) const { return i >= 0 && i < kChoices ? choices_[i] : 0; }
  int passes() const { return passes_; }

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

 private:
  void NewSum();
  void Show(bool visible);

  std::function<void()> pending_;
  int64_t askedInLoad_ = -1;  // SceneManager::loadCount() when asked
  int left_ = 0, right_ = 0, answer_ = 0;
  std::array<int, kChoices> choices_{};
  int passes_ = 0;
};
