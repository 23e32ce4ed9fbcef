#include "globe/AutoAnim.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tweens.h"
#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

namespace game {

void AutoAnim::OnShown() { anim = engine::Handle<engine::Animator>(Object().GetComponent<engine::Animator>()); }

bool AutoAnim::InSpecialClip() const
{
    const engine::Animator* animator = anim.Get();
    if (!animator || !(animator->NormalizedTime() > 0))
        return false;
    const engine::AnimationClip* clip = animator->CurrentClip();
    return clip && clip->Name() == animSpecial;
}

void AutoAnim::Tick()
{
    if (obj.Get()) {
        if (!shrinking && !InSpecialClip())
            Shrink();
        return;
    }
    shrinking = false;
    if (InSpecialClip() && anim.Get()->NormalizedTime() * anim.Get()->StateLength() > spawnAtThisTime)
        Spawn();
}

void AutoAnim::Spawn()
{
    const std::string path = std::string(TemplateFolder) + templateName;
    if (!engine::Resources::Exists(path)) {
        engine::Log::Error("AutoAnim: no template '" + path + "'");
        return;
    }
    engine::SceneObject* pivot = targetPivot.Get();
    engine::SceneObject* shown = engine::Resources::Instantiate(path, pivot ? &pivot->GetNode() : nullptr);
    if (!shown)
        return;
    shown->SetActive(true);
    engine::Node& node = shown->GetNode();
    node.SetLocalPosition({0, 0, 0});
    node.SetLocalRotation(engine::math::Identity());
    node.SetLocalScale({0, 0, 0});
    engine::Tweens::Scale(*shown, {1, 1, 1}, ScaleSeconds).SetEase(engine::Ease::OutElastic);
    obj = engine::Handle<engine::SceneObject>(shown);
}

void AutoAnim::Shrink()
{
    shrinking = true;
    engine::SceneObject& shown = *obj.Get();
    engine::Tweens::Cancel(shown);
    engine::Tweens::Scale(shown, {0, 0, 0}, ScaleSeconds).SetEase(engine::Ease::InBack).SetOnComplete([handle = obj] {
        if (engine::SceneObject* gone = handle.Get())
            engine::SceneObject::Destroy(*gone);
    });
}

void AutoAnim::ReadFields(engine::FieldReader& f)
{
    f.Ref("targetPivot", targetPivot);
    f.Read("templateName", templateName);
    f.Read("animSpecial", animSpecial);
    f.Read("spawnAtThisTime", spawnAtThisTime);
}

void AutoAnim::WriteFields(engine::FieldWriter& f) const
{
    f.Ref("targetPivot", targetPivot);
    f.Write("templateName", templateName);
    f.Write("animSpecial", animSpecial);
    f.Write("spawnAtThisTime", spawnAtThisTime);
}

} // namespace game
