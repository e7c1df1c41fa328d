/*
 * Turns lists of touching pairs into events by merging each list, once sorted, with the pairs
 * remembered from the call before. Collisions report only starts and ride out short gaps, while
 * triggers report enter and exit at once. Both merges match pairs by their two seq numbers in
 * order, so a pair has to come from Make or its mirror image would count as another.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

namespace vt {
namespace {
bool Less(const ContactTracker::Contact& x, const ContactTracker::Contact& y) {
    return x.seqA != y.seqA ? x.seqA < y.seqA : x.seqB < y.seqB;
}
bool Same(const ContactTracker::Contact& x, const ContactTracker::Contact& y) {
    return x.seqA == y.seqA && x.seqB == y.seqB;
}
}  // namespace

ContactTracker::Contact ContactTracker::Make(uint64_t seqA, Collider* a, uint64_t seqB, Collider* b,
                                             Vector3 point) {
    if (seqA < seqB) return {seqA, seqB, a, b, point};
    return {seqB, seqA, b, a, point};
}

void ContactTracker::SortUnique(std::vector<Contact>& v) {
    // Stable, so among duplicates the contact listed first survives, with its point.
    std::stable_sort(v.begin(), v.end(), Less);
    v.erase(std::unique(v.begin(), v.end(), Same), v.end());
}

void ContactTracker::UpdateCollisions(std::vector<Contact>& seen, std::vector<Contact>& started) {
    SortUnique(seen);
    std::vector<Kept>& next = scratch_;
    next.clear();
    size_t i = 0, j = 0;
    while (i < seen.size() || j < collisions_.size()) {
        // The end checks come first, so neither list is read past its end.
        if (j == collisions_.size() || (i < seen.size() && Less(seen[i], collisions_[j].contact))) {
            started.push_back(seen[i]);
            next.push_back({seen[i], 0});
            ++i;
        } else if (i == seen.size() || Less(collisions_[j].contact, seen[i])) {
            // If kGraceSteps were 2, a pair missing from two calls in a row would stay and the
            // third would drop it. Seen again before that, its count returns to 0 and no second
            // start is reported.
            Kept k = collisions_[j++];
            if (++k.absent <= kGraceSteps) next.push_back(k);
        } else {
            next.push_back({seen[i], 0});
            ++i;
            ++j;
        }
    }
    collisions_.swap(next);
}

void ContactTracker::UpdateTriggers(std::vector<Contact>& seen, std::vector<Contact>& entered,
                                    std::vector<Contact>& exited) {
    SortUnique(seen);
    size_t i = 0, j = 0;
    while (i < seen.size() || j < triggers_.size()) {
        if (j == triggers_.size() || (i < seen.size() && Less(seen[i], triggers_[j]))) {
            entered.push_back(seen[i++]);
        } else if (i == seen.size() || Less(triggers_[j], seen[i])) {
            exited.push_back(triggers_[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    triggers_ = seen;
}

// Drops the pairs on either side of `seq`, so no later exit carries its collider. Trigger pairs go
// to `exited` unless it is null; collisions end unreported.
void ContactTracker::Forget(uint64_t seq, std::vector<Contact>* exited) {
    auto involves = [seq](const Contact& c) { return c.seqA == seq || c.seqB == seq; };
    std::erase_if(collisions_, [&](const Kept& k) { return involves(k.contact); });
    std::erase_if(triggers_, [&](const Contact& c) {
        if (!involves(c)) return false;
        if (exited) exited->push_back(c);
        return true;
    });
}

}  // namespace vt
