// SoakCheck: the soak's verdict, read from the store through the admin API once the players have
// stopped and the server is up.
//
// A whole save replaces the one before, so the account's record must be the last acknowledged
// save or a later one that was sent (its answer lost to a kill); an older record lost a save. A
// board keeps each account's best score, so it must hold the best acknowledged score or a better
// one that was sent. An acknowledged gift must be in its mailbox exactly once; an unacknowledged
// one at most once. An entry a claim granted must be marked used, and no entry may be granted
// twice. An entry the server used must have been granted: a claim whose answer was lost is sent
// again with its claim key until it is, so one used and never granted is lost (usedNotGranted),
// unless its claim was still waiting to be sent again when the players stopped (claimsUnsettled,
// not a loss: the server holds the answer for the next attempt).
#pragma once

#include "SoakPlayer.h"

#include <string>
#include <vector>

namespace pellora::soak {

// A gift the operator sent.
struct Gift {
    std::string uid;
    std::string key; // the message's first field, unique per gift
    bool acked = false;
};

struct Findings {
    long ackedSaves = 0, ackedScores = 0, ackedGifts = 0, grantedClaims = 0;
    long lostSaves = 0, lostScores = 0, lostGifts = 0, grantsNotUsed = 0, usedNotGranted = 0;
    long giftsTwice = 0, grantedTwice = 0;
    long claimsUnsettled = 0;
    long acknowledged() const { return ackedSaves + ackedScores + ackedGifts + grantedClaims; }
    long lost() const { return lostSaves + lostScores + lostGifts + grantsNotUsed + usedNotGranted; }
    long twice() const { return giftsTwice + grantedTwice; }
};

// Reads every ledger's account, boards and mailbox from the server at `url`.
Findings checkStore(const std::string& url, const std::string& adminKey,
                    const std::vector<std::string>& boards, const std::vector<PlayerLedger>& ledgers,
                    const std::vector<Gift>& gifts);

} // namespace pellora::soak
