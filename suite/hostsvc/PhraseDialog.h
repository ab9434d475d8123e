// The phrase window ("GetPhrase"): the lookup dialog over the user's phrases (code, text),
// named "frmHostPhrase", one phrase to choose. It answers as a scripted answer would name the
// choice: the chosen phrase by its code, a text typed that matches no phrase as typed text, or
// nothing.
#pragma once

#include <vector>

#include "suite/hostsvc/DemoDatabase.h"
#include "suite/hostsvc/HostDialogTexts.h"
#include "suite/hostsvc/HostServices.h"

namespace kv {

// phrases: rows of code and text.
TPhraseAnswer ShowPhraseDialog(const std::vector<TDbRow>& phrases, const THostDialogTexts& texts);

}  // namespace kv
