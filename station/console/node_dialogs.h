// The dialogs that do something for one node. Each asks for its address first, and Esc leaves without a change.
#pragma once

// These three queue a poll. The call itself is left to the scheduler.
void CPollDlg();
void CRequestDlg();
void CAttachDlg();

void CRescanDlg();
void CNewEcholinkDlg();
