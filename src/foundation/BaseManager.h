// BaseManager: the application controller, living in the base scene for the whole process.
//
// It holds the process-wide state — the profile, the options, the device store, itself — loads the
// logo scene at launch and changes content scenes behind the loading screen (`convertScene`).
// Exactly one content scene is loaded beside the base scene at a time. Everything runs on the main
// loop; scene changes are routines owned by the controller.
#pragma once

#include "foundation/Enums.h"
#include "foundation/Option.h"
#include "foundation/ServiceSlot.h"
#include "foundation/UserGameData.h"
#include "platform/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace pellora {

class Camera;
class KeyValueStore;
class PlayTimeManager;

class BaseManager : public Behaviour {
public:
    // The controller of the running application, once its Start has run.
    static BaseManager* instance() { return ServiceSlot<BaseManager>::get(); }
    static inline std::unique_ptr<UserGameData> userGameData;
    static inline Option option;
    static inline bool NeedPatch = false;

    // The device's key/value store. The application opens it before the base scene starts; when it
    // has not, the controller opens "store.db" in the persistent data folder.
    // The device store, opened on first use; a damaged store is set aside and a fresh one opened
    // (KeyValueStore::openOrSetAside), and storeSetAside names the kept file.
    static KeyValueStore* store();
    // Where the damaged device store was moved at this start; empty when the store opened as it was.
    static inline std::string storeSetAside;
    static void setStore(std::unique_ptr<KeyValueStore> store);

    Camera* main = nullptr;
    PlayTimeManager* PlayTimeMng = nullptr;
    std::function<void()> SceneLoadStart;
    std::function<void()> SceneLoadComplete;

    ~BaseManager() override;
    void Start() override;
    void OnDestroy() override;

    // Unloads the scene named `close` (nothing when empty), loads `open` and makes it active.
    void convertScene(const std::string& close, SceneNum open);
    // True while a scene change runs.
    bool converting() const { return converting_; }
    void saveOption();
    void loadOption();

private:
    Routine launch();
    Routine convert(std::string close, SceneNum open);
    bool converting_ = false;
};

} // namespace pellora
