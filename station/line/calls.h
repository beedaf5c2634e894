// The calls. Each of these runs one from start to end, with all that is due afterwards.
#pragma once

void BbsThread();         // an answered call: a person or a mailer
void MailerThread();      // a dialled call
void FaxReceiveThread();  // an answered call that the modem says is a fax
void LocalThread();       // the sysop at the console
