#pragma once
// What the NF-e composition screen (registered in TRegistroTelas as "TfrmCadNFe") offers to a
// screen that opens it on an NF-e row made elsewhere, as the checkout's "F7 | NFe Online" does
// with the NF-e of a sale: the row reopened in the screen, its save and exit buttons enabled and
// its transmit button disabled. The caller shows the screen modally (it is a QDialog) and reads
// NFE_MASTER.SITUACAO afterwards.
class ITelaCadNFe
{
public:
    virtual ~ITelaCadNFe() = default;
    virtual void AbrirNotaDaVenda(int codigoNFe) = 0;
};
