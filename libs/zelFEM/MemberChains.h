#pragma once
// Continuous runs of members: the members a predicate accepts, joined end to end at shared
// nodes, as the load generators walk them (a beam line across its supports, a bridge deck).
#include <cstddef>
#include <functional>
#include <vector>

#include "libs/zelTools/pqRecords.h"

struct MemberChain {
    std::vector<int> Nodes;          // node ids in walking order, one more than Members
    std::vector<std::size_t> Members;  // positions in the member list, in walking order
    std::vector<bool> Reversed;      // the member runs from its second node to its first
};

// The accepted members as chains, in the order of their first member in the list; each chain
// starts at its end with the lower node id. pqException when two accepted members share both
// ends' node with a third (a branch), when accepted members close a loop, when a member joins
// a node to itself or names a node that does not exist. Nothing accepted: no chain.
std::vector<MemberChain> FindMemberChains(const std::vector<pqNd>& nodes, const std::vector<pqBm>& members,
                                          const std::function<bool(const pqBm&)>& accept);

// The length of each member of the chain (node to node), in walking order.
std::vector<double> ChainMemberLengths(const MemberChain& chain, const std::vector<pqNd>& nodes,
                                       const std::vector<pqBm>& members);
