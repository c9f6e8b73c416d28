// Message file lookup. The file is read on every call, so a test or a user can change it between
// calls.
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_message_file.h"
#include "platform/toolkit/impl/tk_text.h"
#include "platform/toolkit/pro_messages.h"
#include "platform/toolkit/session/session_utf8.h"

ProError ProMessageToBuffer(ProLine buffer, const wchar_t* messageFile, const char* key) {
  TK_ENTER();
  if (!buffer || !messageFile || !key) return PROTK_BAD_INPUTS;
  buffer[0] = L'\0';
  std::string path = tk::session().textDirectory() + "/" + tk::encodeUtf8(messageFile);
  std::optional<std::string> content = tk::readMessageFile(path);
  if (!content) return PROTK_NOT_FOUND;
  tk::MessageFile file = tk::parseMessageFile(*content);
  auto found = file.texts.find(key);
  if (found == file.texts.end()) return PROTK_NOT_FOUND;
  tk::copyText(found->second, buffer, PROTK_LINE_SIZE);
  return PROTK_OK;
}
