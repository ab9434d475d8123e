/*
 * Runs the lookup dialog over rows of code and text and turns its answer into a phrase answer: a
 * chosen row by its code, a typed value as text, and any other outcome as a cancel.
 */
#include "suite/hostsvc/PhraseDialog.h"

#include "platform/core/SysUtils.h"
#include "suite/hostsvc/LookupDialog.h"

namespace kv {

TPhraseAnswer ShowPhraseDialog(const std::vector<TDbRow>& phrases, const THostDialogTexts& texts) {
    TLookupDialogSetup setup;
    setup.name = "frmHostPhrase";
    setup.caption = texts.phraseCaption;
    setup.captions = {texts.phraseCode, texts.phraseText};
    const TLookupAnswer chosen = ShowLookupDialog(phrases, std::move(setup), texts);
    switch (chosen.kind) {
        case TLookupAnswer::Kind::Positions:
            // Positions index the phrases as passed, and only the first one is used. at(0) throws
            // if there are none.
            return TPhraseAnswer::ByCode(
                VarToStr(phrases[static_cast<std::size_t>(chosen.positions.at(0))][0]));
        case TLookupAnswer::Kind::Value:
            return TPhraseAnswer::Typed(VarToStr(chosen.value));
        case TLookupAnswer::Kind::Cancel:
        case TLookupAnswer::Kind::Codes:
            break;
    }
    return TPhraseAnswer::Cancel();
}

}  // namespace kv
