// The message keys that the plug-in asks for, by the part that asks: each part's tests find its
// keys in the shipped message file, and the message file's test finds all of them there and
// nothing else.
#pragma once

#include <vector>

// The four commands' labels and help texts, and the export-finished dialog's texts.
inline const std::vector<const char*> kCommandKeys = {
    "vistrelSettings",
    "vistrelSettingsHelp",
    "vistrelRender",
    "vistrelRenderHelp",
    "vistrelExport",
    "vistrelExportHelp",
    "vistrelUpdate",
    "vistrelUpdateHelp",
    "vistrelOK",
    "vistrelExportFinishedLabel",
    "vistrelExportFailedLabel",
};

inline const std::vector<const char*> kAnimationDialogKeys = {
    "vistrelAnimationLabel",      "vistrelBrowse", "vistrelOk", "vistrelCancel",
    "vistrelAnimationExportHelp",
};

inline const std::vector<const char*> kSettingsDialogKeys = {
    "vistrelSettingsLabelTess",
    "vistrelSettingsTessHelp",
    "vistrelSettingsLabelMaterials",
    "vistrelSettingsSeparateMaterialsLabel",
    "vistrelSettingsSeparateMaterialsHelp",
    "vistrelSettingsNURBSLabel",
    "vistrelSettingsNURBSHelp",
    "vistrelSettingsAxisLabel",
    "vistrelSettingsAxisHelp",
    "vistrelSettingsSelectionLabel",
    "vistrelSettingsSelectionHelp",
    "vistrelSettingsAutomatic",
    "vistrelSettingsManual",
    "vistrelPromptForMechanismLabel",
    "vistrelPromptForMechanismCheck",
    "vistrelPromptForMechanismHelp",
    "vistrelPromptForMechanismHelp2",
    "vistrelUpdate",
    "vistrelSettingsUpdateHelp",
    "vistrelRender",
    "vistrelSettingsExportHelp",
    "vistrelOK",
    "vistrelSettingsOkHelp",
    "vistrelCancel",
    "vistrelSettingsCancelHelp",
};
