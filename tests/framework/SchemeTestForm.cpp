/*
 * Publishes the scheme test form's control members under the names scheme entries use, such as
 * sp07 or edName, and registers the form class so instances can be created by name.
 */
#include "tests/framework/SchemeTestForm.h"

namespace kv {

KV_PUBLISHED(TfrmSchemeTest) {
    b.Field("sp01", &T::sp01);
    b.Field("sp02", &T::sp02);
    b.Field("sp03", &T::sp03);
    b.Field("sp07", &T::sp07);
    b.Field("edDate", &T::edDate);
    b.Field("edMonth", &T::edMonth);
    b.Field("edName", &T::edName);
    b.Field("cboKind", &T::cboKind);
    b.Field("chkView", &T::chkView);
    b.Field("chkBit", &T::chkBit);
    b.Field("rbOne", &T::rbOne);
    b.Field("rg01", &T::rg01);
}
KV_REGISTER_CLASS(TfrmSchemeTest);

}  // namespace kv
