// WindowManager: the shared windows on their own screen layer above every scene.
//
// A single service (TSingleton): its Init puts its object on the UI layer (5) with a canvas of
// the reference size drawn above the scenes' canvases, and keeps it across scene changes.
// LoadWin makes every window not yet made from its template "Windows/" + the member's name
// (registered by registerWindowTemplates), stretched over the layer, and takes their components
// into the typed references.
#pragma once

#include "foundation/Enums.h"
#include "foundation/TSingleton.h"

#include <functional>
#include <map>
#include <string>

namespace pellora {

class accountList;
class celebrationEffect;
class coingenerator;
class loadScene;
class messagePopup;
class purchasePopup;

class WindowManager : public TSingleton<WindowManager> {
public:
    // Above every scene's own canvas.
    static constexpr int kSortingOrder = 100;
    static constexpr int kUiLayer = 5;

    std::map<Windows, GameObject*> windowPack;
    loadScene* Win_loading = nullptr;
    messagePopup* Win_message = nullptr;
    purchasePopup* Win_purchase = nullptr;
    celebrationEffect* Win_celebrate = nullptr;
    coingenerator* Win_coinGenerator = nullptr;
    accountList* Win_accountList = nullptr;

    void Init() override;
    bool LoadWin();
    void windowsInit();
    GameObject* openWin(Windows w);
    GameObject* getWin(Windows w);
    void showMessage(const std::string& message);
    void showActMessage(const std::string& message, std::function<void()> act);

private:
    GameObject* find(Windows w) const;
};

// Registers the templates of the shared windows ("Windows/win_loadScene" ...).
void registerWindowTemplates();

} // namespace pellora
