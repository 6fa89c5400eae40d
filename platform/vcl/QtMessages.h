#pragma once
// Qt's own messages on the class library's debug channel "qt": its debug, info and warning
// messages are written only when TONWICK_DEBUG switches the channel on; critical and fatal ones
// always reach stderr.
void RouteQtMessages();
