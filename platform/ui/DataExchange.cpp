// Dialog data exchange and validation.

#include "platform/ui/DataExchange.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageBox.h"

namespace ui {

namespace {

// Raised by DataExchange::fail; updateData turns it into false.
struct ExchangeRefused {};

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string numberText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::string shortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

bool Dialog::updateData(bool save) {
  DataExchange dx(*this, save);
  try {
    doDataExchange(dx);
  } catch (const ExchangeRefused&) {
    return false;
  }
  return true;
}

Window* DataExchange::control(int id) {
  m_lastId = id;
  return m_dialog.item(id);
}

void DataExchange::text(int id, std::string& value) {
  Window* window = control(id);
  if (!window) return;
  if (m_save)
    value = window->text();
  else if (window->text() != value)
    window->setText(value);
}

namespace {

// A number as the whole text, blanks around it allowed; nullopt for anything else.
template <class T>
std::optional<T> parseNumber(const std::string& shown) {
  const std::string text = trimmed(shown);
  T parsed{};
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, parsed);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return parsed;
}

// Whole digits (a sign allowed) beyond what T holds.
template <class T>
bool beyondRange(const std::string& shown) {
  const std::string text = trimmed(shown);
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  T parsed{};
  const auto result = std::from_chars(begin, end, parsed);
  return result.ec == std::errc::result_out_of_range && result.ptr == end;
}

}  // namespace

template <class T>
void DataExchange::number(int id, T& value, const char* refusal) {
  Window* window = control(id);
  if (!window) return;
  if (!m_save) {
    const std::string shown = std::is_integral_v<T> ? std::to_string(value) : numberText(value);
    if (window->text() != shown) window->setText(shown);
    return;
  }
  const std::optional<T> parsed = parseNumber<T>(window->text());
  if (!parsed) {
    // Digits too many for the value are a number all the same: the refusal says how large one may be.
    if constexpr (std::is_integral_v<T>)
      if (beyondRange<T>(window->text())) {
        const std::string typed = trimmed(window->text());
        if (typed[0] == '-')
          fail(typed + " is too small for a whole number: enter one of at least " +
               std::to_string(std::numeric_limits<T>::min()) + ".");
        fail(typed + " is too large for a whole number: enter one of at most " +
             std::to_string(std::numeric_limits<T>::max()) + ".");
      }
    fail(refusal);
  }
  value = *parsed;
}

void DataExchange::text(int id, int& value) { number(id, value, "Enter a whole number."); }
void DataExchange::text(int id, double& value) { number(id, value, "Enter a number."); }

void DataExchange::check(int id, int& value) {
  m_lastId = id;
  Button* button = m_dialog.button(id);
  if (!button) return;
  if (m_save)
    value = button->check();
  else
    button->setCheck(value);
}

void DataExchange::radio(int firstId, int& value) {
  m_lastId = firstId;
  const std::vector<Button*> group = m_dialog.radioGroup(firstId);
  if (group.empty()) return;
  if (m_save) {
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (group[i]->check() == BST_CHECKED) {
        value = static_cast<int>(i);
        break;
      }
    return;
  }
  for (std::size_t i = 0; i < group.size(); ++i)
    group[i]->setCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
}

void DataExchange::comboIndex(int id, int& value) {
  m_lastId = id;
  ComboBox* combo = m_dialog.comboBox(id);
  if (!combo) return;
  if (m_save)
    value = combo->curSel();
  else
    combo->setCurSel(value);
}

void DataExchange::comboString(int id, std::string& value) {
  m_lastId = id;
  ComboBox* combo = m_dialog.comboBox(id);
  if (!combo) return;
  if (m_save) {
    value = combo->text();
    return;
  }
  const int index = combo->findStringExact(value);
  if (index >= 0)
    combo->setCurSel(index);
  else if ((combo->style() & CBS_TYPEMASK) == CBS_DROPDOWN)
    combo->setText(value);
}

void DataExchange::minMax(int value, int minimum, int maximum) {
  if (!m_save || (value >= minimum && value <= maximum)) return;
  fail("Enter a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ".");
}

void DataExchange::minMax(double value, double minimum, double maximum) {
  if (!m_save || (value >= minimum && value <= maximum)) return;
  fail("Enter a number from " + shortestText(minimum) + " to " + shortestText(maximum) + ".");
}

void DataExchange::fail(const std::string& message) {
  appMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  if (Window* window = m_dialog.item(m_lastId)) {
    window->setFocus();
    if (Edit* edit = m_dialog.edit(m_lastId)) edit->selectAll();
  }
  throw ExchangeRefused{};
}

}  // namespace ui
