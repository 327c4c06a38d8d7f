// A pty pair whose slave end is linked into a Wine prefix as a COM port, so a Win32
// program opens "COMn" and the Linux side plays the device on the master end.
#pragma once

#include <string>

struct PtyLink {
    int master = -1;        // the device side: read what the program sent, write what it receives
    int slave = -1;         // held open so the line never hangs up while the program reopens it
    int comNumber = 0;      // n of "COMn"
    std::string slavePath;  // /dev/pts/N
    std::string linkPath;   // $WINEPREFIX/dosdevices/comN
};

// Creates a raw pty pair and links its slave as the lowest free comN >= firstCom in
// <winePrefix>/dosdevices. An empty prefix links nothing (comNumber stays 0).
// Taking a number is atomic (symlink fails when it exists), so parallel tests never share one.
bool openLinkedPty(const std::string& winePrefix, int firstCom, PtyLink& link, std::string& error);

// Links the slave of an open pair as exactly COMn (replacing a stale link of ours).
bool linkPtyAs(const std::string& winePrefix, int comNumber, PtyLink& link, std::string& error);

// Closes both ends and removes the link. Safe to call twice.
void closeLinkedPty(PtyLink& link);

// Current line rate the program set on its end (tcgetattr on the pty), in bits/s; 0 if unknown.
unsigned long ptyLineBaud(const PtyLink& link);

// The prefix to use: $WINEPREFIX, else ~/.wine.
std::string currentWinePrefix();
