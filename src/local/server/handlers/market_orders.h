#pragma once
// Market orders of real-money purchases. The game opens an order (ReadyMarketOrderReq),
// the platform kit's billing tells the server that the order was paid (the billing
// service URL), and the game finishes it (FinishMarketOrderReq): only a paid order is
// granted, and only once. A failed billing cancels the order (CancelMarketOrderReq).

#include <functional>
#include <string>

namespace local {

class Database;

// The billing service's call for one order: a JSON body {"orderId": "..", "productId": "..",
// ...} from the player named by `userKey`, whose signature the caller has checked. The order
// is paid only when `productId` is the platform product of the order's package, which
// `productOf` gives (empty for an unknown package). The HTTP status to answer: 200 when the
// order is now paid, 400 for a body without the two ids, 403 for another product, 404 for an
// unknown order of that player, 409 for an order that is no longer open.
int MarkOrderPaid(Database& db, const std::string& userKey, const std::string& body,
                  const std::function<std::string(const std::string&)>& productOf);

}  // namespace local
