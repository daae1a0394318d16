/*
 * Answers a page call through its Responder. A responder without an answer function silently drops
 * the result.
 */
#include "shell/shell.hpp"

namespace vantorin::shell {

void resolve(const Responder& responder, Answer value) {
  if (responder.answer) responder.answer(std::move(value));
}

void reject(const Responder& responder, Error error) {
  if (responder.answer) responder.answer(fail(std::move(error)));
}

void reject(const Responder& responder, std::string text) {
  reject(responder, make_error(std::move(text)));
}

}  // namespace vantorin::shell
