#pragma once
#include "devices/impressora/PosPaginaCodigo.h"
#include "devices/impressora/PosPorta.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Printer protocols. Every escape protocol is the one ESC/POS encoder driven by a profile row
// (PosPerfil.h); ppTexto prints the text alone.
enum TPosPrinterModelo {
    ppTexto,
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscVox,
    ppEscDiebold,
    ppEscEpsonP2,
    ppEscPosStar,
    ppEscZJiang,
    ppEscGPrinter,
};

struct TPosConfigLogo
{
    int KeyCode1 = 32;
    int KeyCode2 = 32;
    int FatorX = 1;
    int FatorY = 1;
    bool IgnorarLogo = false;
};

struct TPosConfigQRCode
{
    int Tipo = 2;          // QR model (1, 2); the raster is always model 2
    int LarguraModulo = 4; // dots per module, 1-16
    int ErrorLevel = 0;    // 0-3: L, M, Q, H
};

struct TPosConfigBarras
{
    bool MostrarCodigo = true;
    int LarguraLinha = 0; // 0: the printer's default
    int Altura = 0;       // 0: the printer's default
    int Margem = 0;
};

// What the status question (DLE EOT) told.
struct TPosStatus
{
    bool Desligada = false; // no answer
    bool TampaAberta = false;
    bool SemPapel = false;
    bool Erro = false;
    bool ok() const { return !Desligada && !TampaAberta && !SemPapel && !Erro; }
    // "Impressora Desligada", "Impressora com Tampa Aberta", "Impressora Sem Papel",
    // "Impressora em Erro"; empty when all is well.
    QString Mensagem() const;
};

class TFiscPosPrinter;

// A component that links a driver without owning it: told when the driver goes.
class TPosPrinterCliente
{
public:
    virtual void PosPrinterLiberado(TFiscPosPrinter* impressora) = 0;

protected:
    virtual ~TPosPrinterCliente() = default;
};

// The receipt printer driver: a buffer of tag-language lines (PosTags.h) turned into the
// command bytes of the configured protocol and sent to the port.
class TFiscPosPrinter
{
public:
    TFiscPosPrinter();
    ~TFiscPosPrinter();
    TFiscPosPrinter(const TFiscPosPrinter&) = delete;
    TFiscPosPrinter& operator=(const TFiscPosPrinter&) = delete;

    // --- settings (a change of port or protocol takes effect at the next Ativar) ---
    TPosPrinterModelo Modelo = ppTexto;
    QString Porta;
    int Velocidade = 9600;
    TPosPaginaCodigo PaginaDeCodigo = pc850;
    int ColunasFonteNormal = 48;
    int LinhasEntreCupons = 0;
    int EspacoEntreLinhas = 0; // dots; 0: the printer's default
    TPosConfigLogo ConfigLogo;
    TPosConfigQRCode ConfigQRCode;
    TPosConfigBarras ConfigBarras;
    bool CortaPapel = true;    // one cut at the end of each print whose text holds none
    bool CorteParcial = false; // "</corte>" and the end cut are partial instead of total
    bool VerificarStatus = false;
    bool ControlePorta = false; // a print on an inactive driver opens and closes the port itself
    int TimeOut = 5000;         // ms, every open, write and status read
    QStringList Buffer;
    // The wait after a cut; tests put one that does not sleep.
    std::function<void(int ms)> Dormir;

    // --- derived values ---
    int ColunasFonteCondensada() const;
    int ColunasFonteExpandida() const;
    int Colunas() const { return ColunasFonteNormal; }
    QStringList TagsNaoSuportadas() const;

    // --- port ---
    bool Ativo() const;
    void Ativar();
    void Desativar();

    // Joins the buffer's lines with line feeds, appends the text, decodes the tags and
    // converts to the code page when asked, adds a final line feed when asked, and sends
    // the result `copias` times (nothing for 0 or less). The buffer is emptied in any case.
    void Imprimir(const QString& texto = QString(), bool pulaLinha = false, bool decodificarTags = true,
                  bool codificarPagina = true, int copias = 1);
    // The tagged text of the last print (buffer and text joined), as it was decoded.
    const QString& UltimoTexto() const { return m_ultimoTexto; }
    // One tagged line at once (no end cut; the buffer stays).
    void ImprimirLinha(const QString& linha);
    // An image file at once: a monochrome BMP, or any picture Qt reads, made monochrome.
    void ImprimirImagemArquivo(const QString& arquivo);
    // The same for an image held in memory.
    void ImprimirImagemDados(const QByteArray& dados);
    // The logo stored in the printer (key codes and enlargement of ConfigLogo).
    void ImprimirLogo();
    // The partial or total cut at once, then a 500 ms wait.
    void CortarPapel(bool parcial = false);
    // Pulses the cash drawer (1 or 2).
    void AbrirGaveta(int gaveta = 1);

    // The bytes of one copy of a print job, as Imprimir would send them.
    QByteArray Codificar(const QString& texto, bool pulaLinha = false, bool decodificarTags = true,
                         bool codificarPagina = true) const;

    // Asks the printer its state (sockets and ttys only; other ports answer all well).
    TPosStatus LerStatusImpressora();

    // n × (line spacing, or 60 when it is 0, + 2) dots.
    int CalcularAlturaTexto(int linhas) const;
    // Estimated height of the QR code of a text by its length; 600 or more raises
    // "QRCode muito grande".
    int CalcularAlturaQRCodeAlfaNumM(const QString& texto) const;
    // The page-mode region as tags, ending in "</mp_configurar>".
    QString ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura, int direcao = 0) const;
    static bool ValidaLogoBmp(const QString& arquivo);

    // Clients told when this driver is destroyed.
    void Ligar(TPosPrinterCliente* cliente);
    void Desligar(TPosPrinterCliente* cliente);

    // Port names offered to the user (the terminal settings).
    static QStringList PortasOferecidas() { return TPosPorta::PortasOferecidas(); }

private:
    QByteArray codificar(const QString& texto, bool pulaLinha, bool decodificarTags, bool codificarPagina,
                         bool cortarNoFim) const;
    void enviar(const QByteArray& bytes, bool verificar);
    void exigirAtivo(bool& abriu);

    std::unique_ptr<TPosPorta> m_porta;
    QList<TPosPrinterCliente*> m_clientes;
    QString m_ultimoTexto;
};

// "ppEscPosEpson" and the like.
QString NomeModelo(TPosPrinterModelo m);
