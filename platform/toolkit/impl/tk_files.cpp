// File boxes, answered by the scripted user. What the plug-in showed is recorded for tests.
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_text.h"
#include "platform/toolkit/pro_files.h"

namespace {

ProError runFileBox(const char* function, const wchar_t* title, const wchar_t* filter,
                    const wchar_t* startFolder, const wchar_t* startName, ProPath result) {
  // Tested before anything is recorded or taken, so a refused call uses up none of the scripted
  // answers.
  if (!result) return PROTK_BAD_INPUTS;
  tk::Session& session = tk::session();
  // Recorded before the answer is known, so cancelled boxes are recorded too.
  session.recordFileBox({function, tk::boundedText(title, tk::kTextLimit, function, "title"),
                         tk::boundedText(filter, tk::kTextLimit, function, "filter"),
                         tk::boundedText(startFolder, PROTK_PATH_SIZE, function, "start folder"),
                         tk::boundedText(startName, PROTK_FILE_NAME_SIZE, function, "start name")});
  // With no answer queued, the user cancels.
  tk::FileBoxAnswer answer = session.takeFileBoxAnswer().value_or(tk::FileBoxAnswer::cancel());
  // An answer without a path leaves result as the caller passed it, and the status alone tells the
  // outcome.
  if (answer.path) tk::copyText(*answer.path, result, PROTK_PATH_SIZE);
  return answer.status;
}

}  // namespace

// The two unnamed pointers are ignored. The function name recorded is what tells this box from
// that of ProFileOpen.
ProError ProFileSave(const wchar_t* title, const wchar_t* filter, ProPath*, ProName*,
                     const wchar_t* startFolder, const wchar_t* startName, ProPath result) {
  TK_ENTER();
  return runFileBox(__func__, title, filter, startFolder, startName, result);
}

ProError ProFileOpen(const wchar_t* title, const wchar_t* filter, ProPath*, ProName*,
                     const wchar_t* startFolder, const wchar_t* startName, ProPath result) {
  TK_ENTER();
  return runFileBox(__func__, title, filter, startFolder, startName, result);
}
