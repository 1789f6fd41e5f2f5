/*
 * Turns the accepted members into ordered runs. A table from node id to member positions is built
 * first; building it throws on self-joins, unknown nodes and branches, so the later walks can
 * count on one or two members at each node they reach. For each member not yet in a chain, the
 * open end with the lower id is found and the chain is walked from there, with a shared `taken`
 * list keeping a member out of a second chain. Lengths are worked out separately from a finished
 * chain.
 */
#include "libs/zelFEM/MemberChains.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "libs/zelTools/pqException.h"

namespace {

const pqNd* FindNode(const std::vector<pqNd>& nodes, int id)
{
    // A binary search, so the node list must be in ascending id order. The pointer points into
    // that list and ends with it.
    auto it = std::lower_bound(nodes.begin(), nodes.end(), id, [](const pqNd& n, int v) { return n.Id < v; });
    return it != nodes.end() && it->Id == id ? &*it : nullptr;
}

// The accepted members meeting at each node.
using NodeMembers = std::unordered_map<int, std::vector<std::size_t>>;

NodeMembers AcceptedMembersAtNodes(const std::vector<pqNd>& nodes, const std::vector<pqBm>& members,
                                   const std::function<bool(const pqBm&)>& accept)
{
    NodeMembers at;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const pqBm& m = members[i];
        if (!accept(m))
            continue;
        // Without this check the member would be entered twice at one node and pass for an
        // ordinary joint of two members.
        if (m.Nodes[0] == m.Nodes[1])
            throw pqException::Format("Member %d joins node %d to itself.", m.Id, m.Nodes[0]);
        for (int node : m.Nodes) {
            if (!FindNode(nodes, node))
                throw pqException::Format("Member %d refers to node %d, which does not exist.", m.Id, node);
            std::vector<std::size_t>& list = at[node];
            list.push_back(i);
            // The limit of two is what lets LowerOpenEnd step across a joint by taking whichever
            // of here[0] and here[1] it did not come from.
            if (list.size() > 2)
                throw pqException::Format("The selected members branch at node %d.", node);
        }
    }
    return at;
}

// Walks from `start` through the accepted members, marking them as taken.
MemberChain WalkFrom(int start, const NodeMembers& at, const std::vector<pqBm>& members, std::vector<bool>& taken)
{
    MemberChain chain;
    chain.Nodes.push_back(start);
    int node = start;
    for (;;) {
        const std::vector<std::size_t>& here = at.at(node);
        // Inside the run one of the two members here is the one just walked and already taken, so
        // at most one is left; at the far end none is.
        auto next = std::find_if(here.begin(), here.end(), [&](std::size_t m) { return !taken[m]; });
        if (next == here.end())
            return chain;
        const pqBm& m = members[*next];
        taken[*next] = true;
        // A member from node 7 to node 3 that is entered at 3 counts as reversed, and the walk
        // goes on at 7.
        const bool reversed = m.Nodes[0] != node;
        node = reversed ? m.Nodes[0] : m.Nodes[1];
        chain.Members.push_back(*next);
        chain.Reversed.push_back(reversed);
        chain.Nodes.push_back(node);
    }
}

// The node of an open end of the chain holding member `first`, the lower of the two ids;
// nothing when the members around it close a loop.
std::optional<int> LowerOpenEnd(std::size_t first, const NodeMembers& at, const std::vector<pqBm>& members)
{
    std::optional<int> best;
    for (int direction = 0; direction < 2; ++direction) {
        std::size_t member = first;
        int node = members[first].Nodes[direction];
        for (;;) {
            const std::vector<std::size_t>& here = at.at(node);
            if (here.size() == 1)
                break;
            member = here[0] == member ? here[1] : here[0];
            // Back at the first member without meeting an end: a loop, even one of just two
            // members between the same two nodes.
            if (member == first)
                return std::nullopt;
            const pqBm& m = members[member];
            node = m.Nodes[0] == node ? m.Nodes[1] : m.Nodes[0];
        }
        if (!best || node < *best)
            best = node;
    }
    return best;
}

}  // namespace

std::vector<MemberChain> FindMemberChains(const std::vector<pqNd>& nodes, const std::vector<pqBm>& members,
                                          const std::function<bool(const pqBm&)>& accept)
{
    const NodeMembers at = AcceptedMembersAtNodes(nodes, members, accept);
    std::vector<MemberChain> chains;
    std::vector<bool> taken(members.size(), false);
    for (std::size_t i = 0; i < members.size(); ++i) {
        // `accept` is asked a second time here and must answer as it did for the node table, or
        // the walks would look up nodes the table lacks.
        if (taken[i] || !accept(members[i]))
            continue;
        const std::optional<int> start = LowerOpenEnd(i, at, members);
        if (!start)
            throw pqException::Format("The selected members close a loop through member %d.", members[i].Id);
        chains.push_back(WalkFrom(*start, at, members, taken));
    }
    return chains;
}

std::vector<double> ChainMemberLengths(const MemberChain& chain, const std::vector<pqNd>& nodes,
                                       const std::vector<pqBm>& members)
{
    std::vector<double> lengths;
    lengths.reserve(chain.Members.size());
    for (std::size_t m : chain.Members) {
        const pqNd* a = FindNode(nodes, members[m].Nodes[0]);
        const pqNd* b = FindNode(nodes, members[m].Nodes[1]);
        // A member with an unknown end node gets length 0 instead of an exception.
        lengths.push_back(a && b ? std::hypot(b->x - a->x, b->y - a->y, b->z - a->z) : 0.0);
    }
    return lengths;
}
