// The host's dialog toolkit: dialogs built in code, component by component, addressed by narrow
// names; texts are wide.
#pragma once

#include <cstdint>

#include "platform/toolkit/pro_types.h"

// Where a component goes in the grid of its dialog or layout.
struct GridPlacement {
  int32_t row;
  int32_t column;
  int32_t horizontalCells;
  int32_t verticalCells;
  int32_t attachTop;
  int32_t attachBottom;
  int32_t attachLeft;
  int32_t attachRight;
  int32_t resizeHorizontal;
  int32_t resizeVertical;
  int32_t offsetTop;
  int32_t offsetBottom;
  int32_t offsetLeft;
  int32_t offsetRight;
};

// Every dialog callback: (dialog name, component name, the app data registered with it).
typedef void (*DialogAction)(const char* dialog, const char* component, void* appData);

// ---- Dialogs ------------------------------------------------------------------------------------
// layoutFile null: an empty dialog that the caller fills in code.
ProError ProUIDialogCreate(const char* dialog, const char* layoutFile);
ProError ProUIDialogDisableResizing(const char* dialog);
// Shows the dialog and returns once it has ended: the status given to ProUIDialogExit goes into
// *status (status may be null) and is also returned; PROTK_DIALOG_CLOSED when no action ended it.
ProError ProUIDialogActivate(const char* dialog, int* status);
ProError ProUIDialogExit(const char* dialog, int status);
ProError ProUIDialogDestroy(const char* dialog);

// ---- Adding components --------------------------------------------------------------------------
ProError ProUIDialogLabelAdd(const char* dialog, const char* component, GridPlacement* placement);
ProError ProUIDialogLayoutAdd(const char* dialog, const char* component, GridPlacement* placement);
ProError ProUIDialogSeparatorAdd(const char* dialog, const char* component,
                                 GridPlacement* placement);
ProError ProUIDialogPushbuttonAdd(const char* dialog, const char* component,
                                  GridPlacement* placement);
ProError ProUIDialogSpinboxAdd(const char* dialog, const char* component, GridPlacement* placement);
ProError ProUIDialogSliderAdd(const char* dialog, const char* component, GridPlacement* placement);
ProError ProUIDialogCheckbuttonAdd(const char* dialog, const char* component,
                                   GridPlacement* placement);
ProError ProUIDialogRadiogroupAdd(const char* dialog, const char* component,
                                  GridPlacement* placement);
ProError ProUILayoutInputpanelAdd(const char* dialog, const char* layout, const char* component,
                                  GridPlacement* placement);
ProError ProUILayoutPushbuttonAdd(const char* dialog, const char* layout, const char* component,
                                  GridPlacement* placement);

// ---- Labels and layouts -------------------------------------------------------------------------
ProError ProUILabelTextSet(const char* dialog, const char* component, const wchar_t* text);
ProError ProUILabelUnattachLeft(const char* dialog, const char* component);
ProError ProUILabelUnattachRight(const char* dialog, const char* component);
ProError ProUILayoutUnattachLeft(const char* dialog, const char* component);
ProError ProUILayoutUnattachRight(const char* dialog, const char* component);

// ---- Push buttons -------------------------------------------------------------------------------
ProError ProUIPushbuttonTextSet(const char* dialog, const char* component, const wchar_t* text);
ProError ProUIPushbuttonHelptextSet(const char* dialog, const char* component, const wchar_t* text);
ProError ProUIPushbuttonActivateActionSet(const char* dialog, const char* component,
                                          DialogAction action, void* appData);
ProError ProUIPushbuttonEnable(const char* dialog, const char* component);

// ---- Input panels -------------------------------------------------------------------------------
ProError ProUIInputpanelInputtypeSet(const char* dialog, const char* component, int inputType);
ProError ProUIInputpanelMaxlenSet(const char* dialog, const char* component, int maxLength);
ProError ProUIInputpanelValueSet(const char* dialog, const char* component, const wchar_t* value);
// The panel's text as a host string that the caller frees with ProWstringFree.
ProError ProUIInputpanelWidestringGet(const char* dialog, const char* component, wchar_t** value);

// ---- Spin boxes ---------------------------------------------------------------------------------
ProError ProUISpinboxInputtypeSet(const char* dialog, const char* component, int inputType);
ProError ProUISpinboxDigitsSet(const char* dialog, const char* component, int digits);
ProError ProUISpinboxDoubleSet(const char* dialog, const char* component, double value);
ProError ProUISpinboxDoubleincrementSet(const char* dialog, const char* component,
                                        double increment);
ProError ProUISpinboxFastdoubleincrementSet(const char* dialog, const char* component,
                                            double increment);
ProError ProUISpinboxMindoubleSet(const char* dialog, const char* component, double minimum);
ProError ProUISpinboxMaxdoubleSet(const char* dialog, const char* component, double maximum);
ProError ProUISpinboxDoubleGet(const char* dialog, const char* component, double* value);
ProError ProUISpinboxHelptextSet(const char* dialog, const char* component, const wchar_t* text);
// The action runs when the user changes the value.
ProError ProUISpinboxUpdateActionSet(const char* dialog, const char* component, DialogAction action,
                                     void* appData);

// ---- Sliders ------------------------------------------------------------------------------------
ProError ProUISliderLengthSet(const char* dialog, const char* component, int length);
ProError ProUISliderMinintegerSet(const char* dialog, const char* component, int minimum);
ProError ProUISliderMaxintegerSet(const char* dialog, const char* component, int maximum);
ProError ProUISliderIntegerSet(const char* dialog, const char* component, int value);
ProError ProUISliderOrientationSet(const char* dialog, const char* component, int orientation);
ProError ProUISliderEnableTracking(const char* dialog, const char* component);
ProError ProUISliderIntegerGet(const char* dialog, const char* component, int* value);
ProError ProUISliderHelptextSet(const char* dialog, const char* component, const wchar_t* text);
ProError ProUISliderUpdateActionSet(const char* dialog, const char* component, DialogAction action,
                                    void* appData);

// ---- Check buttons ------------------------------------------------------------------------------
ProError ProUICheckbuttonTextSet(const char* dialog, const char* component, const wchar_t* text);
ProError ProUICheckbuttonHelptextSet(const char* dialog, const char* component,
                                     const wchar_t* text);
// Turns the button on.
ProError ProUICheckbuttonSet(const char* dialog, const char* component);
// 1 when the button is on, 0 when off.
ProError ProUICheckbuttonGetState(const char* dialog, const char* component, int* state);

// ---- Radio groups -------------------------------------------------------------------------------
ProError ProUIRadiogroupNamesSet(const char* dialog, const char* component, int count,
                                 const char* const* names);
ProError ProUIRadiogroupLabelsSet(const char* dialog, const char* component, int count,
                                  const wchar_t* const* labels);
ProError ProUIRadiogroupOrientationSet(const char* dialog, const char* component, int orientation);
ProError ProUIRadiogroupHelptextSet(const char* dialog, const char* component, const wchar_t* text);
ProError ProUIRadiogroupSelectednamesSet(const char* dialog, const char* component, int count,
                                         const char* const* names);
// The selected buttons' names as a host array that the caller frees with ProStringarrayFree.
ProError ProUIRadiogroupSelectednamesGet(const char* dialog, const char* component, int* count,
                                         char*** names);
