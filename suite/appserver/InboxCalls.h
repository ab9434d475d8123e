// The rows that the server's inbox call (ReadInbox) answers, and their reading on the client
// side. A message row is a variant array 0..5:
//   [0] message id (ClearInbox clears up to it)  [1] job number  [2] program  [3] state of the
//   job ("done", "failed")  [4] the message's text  [5] stored at (date)
#pragma once

#include <vector>

#include "platform/core/Variant.h"
#include "suite/appserver/NotifyDelivery.h"

namespace kv {

// ReadInbox: an array 0..n-1 of message rows (an empty array for none).
Variant InboxRowsToVariant(const std::vector<TInboxMessage>& messages);
// The client's reading; raises EConvertError when a row is malformed.
std::vector<TInboxMessage> InboxFromVariant(const Variant& rows);

}  // namespace kv
