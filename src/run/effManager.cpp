// effManager: finds or makes a free pooled effect and plays it.
#include "run/effManager.h"

#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "platform/tween/Tweens.h"
#include "run/GameScene.h"
#include "run/effControl.h"
#include "run/rebirthParticle.h"
#include "run/walkDust.h"

#include <string>

namespace pellora {

// Plays short visual effects at a given position. One-shot effects and dust come from two pools
// that grow by one object when none is free, while the revival and the death each keep a single
// object that is made on first use and then replayed. Init has to run before the first effect,
// since it empties the pools and supplies the scene whose pause list new pooled objects join.
void effManager::Init(GameScene& g) {
    gs = &g;
    effList.clear();
    dustList.clear();
}

void effManager::makeEff(effAni e, Vector3 position) {
    effControl* eff = effList.firstFree();
    if (!eff) {
        GameObject* made = Resources::Instantiate(effectTemplate, &gameObject());
        eff = made ? made->GetComponent<effControl>() : nullptr;
        if (!eff) {
            Log::error("effManager: no effect template at {}", effectTemplate);
            return;
        }
        effList.keep(eff);
        // Joined only when the object is made, because a reused one was already added to the pause
        // list.
        if (gs) gs->Pausables().add(*eff);
    }
    eff->transform().setPosition(position);
    eff->Init(e);
}

void effManager::makeDust(Vector3 position) {
    walkDust* dust = dustList.firstFree();
    if (!dust) {
        GameObject* made = Resources::Instantiate(dustTemplate, &gameObject());
        dust = made ? made->GetComponent<walkDust>() : nullptr;
        if (!dust) {
            Log::error("effManager: no dust template at {}", dustTemplate);
            return;
        }
        dustList.keep(dust);
        if (gs) gs->Pausables().add(*dust);
    }
    dust->transform().setPosition(position);
    dust->init();
}

void effManager::getRebirth(Vector3 position, std::function<void()> reAct, std::function<void()> endAct) {
    if (!rebirthObject) rebirthObject = Resources::Instantiate(rebirthTemplate, &gameObject());
    rebirthParticle* particle = rebirthObject ? rebirthObject->GetComponent<rebirthParticle>() : nullptr;
    if (!particle) {
        // Without its animation the revival still happens, at once.
        Log::error("effManager: no revival template at {}", rebirthTemplate);
        if (reAct) reAct();
        if (endAct) endAct();
        return;
    }
    // The callbacks are stored before the object is activated and triggered, so the animation
    // cannot start without them.
    particle->setAct(std::move(reAct), std::move(endAct));
    rebirthObject->transform().setPosition(position);
    rebirthObject->SetActive(true);
    if (auto* ani = rebirthObject->GetComponent<Animator>()) ani->SetTrigger("rebirth");
}

void effManager::makeDeath(Vector3 position, SkinKeyList skin) {
    if (!deathObject) deathObject = Resources::Instantiate(deathTemplate, &gameObject());
    Transform* bodyPart = deathObject ? deathObject->transform().Find("body") : nullptr;
    Transform* headPart = deathObject ? deathObject->transform().Find("head") : nullptr;
    SpriteRenderer* body = bodyPart ? bodyPart->gameObject().GetComponent<SpriteRenderer>() : nullptr;
    SpriteRenderer* head = headPart ? headPart->gameObject().GetComponent<SpriteRenderer>() : nullptr;
    if (!body || !head) {
        Log::error("effManager: no death template at {}", deathTemplate);
        return;
    }
    const std::string rig = "rigs/snowman/" + std::string(EnumHelper::EnumToString(skin));
    body->sprite = Resources::LoadSprite(rig + "_body");
    head->sprite = Resources::LoadSprite(rig + "_front");
    Transform& t = deathObject->transform();
    // A death shown earlier may still be running on this same object; its leftover tweens would go
    // on turning, moving or fading it during the new fall.
    Tweens::Kill(t);
    for (SpriteRenderer* r : {body, head}) {
        Tweens::Kill(static_cast<const void*>(r));
        // An earlier fade leaves the alpha at 0, so without this the parts would stay invisible.
        r->color = Color::white();
    }
    // Placed before the sequence is built, because the slide's end point is computed from the
    // local position at that moment.
    t.setPosition(position);
    t.setLocalRotation(0);
    deathObject->SetActive(true);
    GameObject* shown = deathObject;
    // The turn and the 0.15 slide share the first 0.35 s, both parts fade together over the next
    // 0.45 s, and the object is hidden at 0.8 s.
    Tweens::NewSequence()
        .Append(Tweens::RotateLocal(t, -90, fallSeconds).SetEase(Ease::inQuad))
        .Join(Tweens::MoveLocal(t, t.localPosition() + Vector3{0.15f, 0, 0}, fallSeconds))
        .Append(Tweens::Fade(*body, 0, fadeSeconds))
        .Join(Tweens::Fade(*head, 0, fadeSeconds))
        .AppendCallback([shown] { shown->SetActive(false); });
}

} // namespace pellora
