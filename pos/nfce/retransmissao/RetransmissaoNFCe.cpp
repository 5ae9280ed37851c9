#include "pos/nfce/retransmissao/RetransmissaoNFCe.h"

IServicoNFCe::~IServicoNFCe() = default;
IFilaNFCe::~IFilaNFCe() = default;
IRetransmissaoNFCe::~IRetransmissaoNFCe() = default;
IVarreduraFilaNFCe::~IVarreduraFilaNFCe() = default;
