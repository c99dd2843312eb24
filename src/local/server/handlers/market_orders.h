#pragma once
// Market orders of real-money purchases. The game opens an order (ReadyMarketOrderReq),
// the platform kit's billing tells the server that the order was paid (the billing
// service URL), and the game finishes it (FinishMarketOrderReq): only a paid order is
// granted, and only once. A failed billing cancels the order (CancelMarketOrderReq).

#include <string>

namespace local {

class Database;

// The billing service's call for one order: a JSON body {"orderId": "..", ...} from the
// player named by `userKey`. The HTTP status to answer: 200 when the order is now paid,
// 404 for an unknown order of that player, 409 for an order that is no longer open.
int MarkOrderPaid(Database& db, const std::string& userKey, const std::string& body);

}  // namespace local
