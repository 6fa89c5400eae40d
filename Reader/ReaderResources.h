#pragma once
// The reading program's pictures and icons, registered with the class library at start:
// the picture "LIPS", the icon "TASKICON1" and the numbered icons 5 and 6.

void RegisterReaderResources();
