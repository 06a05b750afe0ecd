// rankComp: the ranking panel — the current season's board and the all-time board, each with the
// top 28 entries and, in a row of its own, the player's entry.
//
// Opened by the lobby over its main page: buildRankPanel makes the whole interface under a given
// parent; the lobby calls Init once and open/close from its buttons. Each opening requests both
// lists and both own entries again (four requests in flight together, answered in any order). The
// first opening waits until all four have arrived; later openings fill the rows from the lists
// already held while the new answers replace them for the next filling. Rows are made on demand
// and reused (the list of rows never shrinks; surplus rows are hidden), one every 0.04 s.
//
// Without the network the panel says so and shows nothing; a request that fails is logged by the
// backend client and never sets its arrival flag.
#pragma once

#include "foundation/UIInterface.h"
#include "lobby/rankBox.h"
#include "platform/Component.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pellora {

class Text;

class rankComp : public Behaviour, public UIInterface {
public:
    static constexpr float rowGap = 0.04f;

    // Set by the panel's template.
    Text* rankTitle = nullptr;
    std::function<rankBox*(GameObject& parent)> rankBoxFab;
    rankBox* myRankBox = nullptr;
    GameObject* boxParent = nullptr;
    std::array<GameObject*, 2> arrows{};

    std::vector<rankBox*> boxes;
    bool isSeason = true;
    bool completeRoadMySS = false, completeRoadSD = false, completeRoadMyAL = false, completeRoadAD = false;
    std::vector<rankData> ssData, allData;
    std::optional<rankData> mySeason, myAll;

    void Init();
    void open() override;
    void close() override;
    void changeRankType();
    void getRankData();

    bool arrived() const { return completeRoadMySS && completeRoadSD && completeRoadMyAL && completeRoadAD; }
    // A list reply ("list" of {"nickname", "score", "data"}) as ranked entries from 1.
    static std::vector<rankData> listOf(const nlohmann::json& reply);
    // An own-entry reply; none for rank -1.
    static std::optional<rankData> ownOf(const nlohmann::json& reply, const std::string& nick);

    void OnDestroy() override;

private:
    Routine setRankBoxes();
    Routine setting(std::optional<rankData> own, std::vector<rankData> list, bool season);
    void showView();

    RoutineHandle setAni;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

GameObject* buildRankPanel(GameObject& parent);

} // namespace pellora
