#include "shell/shell.hpp"

namespace vantorin::shell {

void resolve(const Responder& responder, Answer value) {
  if (responder.answer) responder.answer(std::move(value));
}

void reject(const Responder& responder, std::string text) {
  if (responder.answer) responder.answer(std::unexpected(std::move(text)));
}

}  // namespace vantorin::shell
