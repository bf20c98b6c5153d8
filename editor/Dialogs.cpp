#include "editor/Dialogs.h"

#include "editor/frmeffects.h"
#include "editor/frmeq.h"
#include "editor/frmmain.h"

namespace editor {

TDialogs::TDialogs(audioeditor::IAudioEditor2& editor, Tfrmmain& main) : FEditor(editor), FMain(main)
{
    for (const TEffectForm& form : EffectForms())
        FEffects.push_back(std::make_unique<TEffectDialog>(form, editor, &main));
    FEq = std::make_unique<Tfrmeq>(editor, &main);
}

TDialogs::~TDialogs()
{
    FEq.reset();
    while (!FEffects.empty())
        FEffects.pop_back();
}

TEffectDialog* TDialogs::Effect(const QString& formName) const
{
    for (const auto& d : FEffects)
        if (d->objectName() == formName)
            return d.get();
    return nullptr;
}

bool TDialogs::Run(const QString& handler)
{
    if (const TEffectCommand* command = FindEffectCommand(handler)) {
        TEffectDialog* dialog = Effect(command->form);
        dialog->Prepare(*command);
        FMain.Modal(*dialog);
        return true;
    }
    if (handler == QLatin1String("EqualizerClick") || handler == QLatin1String("FFTClick")) {
        if (handler == QLatin1String("EqualizerClick"))
            FEq->PrepareEqualizer();
        else
            FEq->PrepareFft();
        FMain.Modal(*FEq);
        return true;
    }
    return false;
}

} // namespace editor
