// The configuration editor: the dialogs that the operator menu opens. Each returns when its window has closed.
#pragma once

#include <string_view>

// Option dialogs edit `Cfg` and never save it. After Ok they return true, with every path in the form that loading
// gives it; after Cancel or Esc they return false, with `Cfg` as it was.
bool CGeneralOptDlg();
bool CSiteInfoDlg();
bool CAddressDlg();
bool CDirectoriesDlg();
bool CInternetDlg();
bool CFaxDlg();

bool CMailerMiscDlg();
bool CMailProcessingDlg();
bool CAreafixDlg();
bool CExternalProcDlg();

bool CBBSGeneralDlg();
bool COfflineDlg();
bool CNewUsersDlg();

bool CHardwareDlg();
bool CCommandsDlg();
bool CAnswerDlg();

// Record editors write their own files, and leave `Cfg` alone.
void CMessageDlg();
void CFileDlg();
void CEventDlg();
void CNodelistDlg();
void CCompressorDlg();
void CNodesDlg();
void CUserDlg();
void CMenuEditorDlg(std::string_view path);
