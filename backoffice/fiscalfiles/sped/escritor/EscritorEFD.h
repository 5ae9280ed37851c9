#pragma once
#include "backoffice/fiscalfiles/sped/escritor/LeiauteEFD.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Every refusal of the EFD writer: a register created without its parent, an unknown register
// or field, a value the field cannot hold. The message names the register and the field.
class EEscritorEFD : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The two EFD layouts the writer knows.
enum class TPerfilEFD
{
    IcmsIpi,       // EFD ICMS/IPI, layout 018: blocks 0, B, C, D, E, G, H, K, 1, 9
    Contribuicoes, // EFD Contribuições, layout 006: blocks 0, A, C, D, F, I, M, P, 1, 9
};

class TEscritorEFD;

// One line of the file. Fields are set by name; each value is checked and formatted when it is
// set (texts cleaned of "|", CR, LF and other control characters, decimals with the layout's
// places and a comma, dates ddmmyyyy), so a refusal names the caller's register and field.
class TRegistroEFD
{
public:
    const QString& Reg() const { return m_reg; }
    TRegistroEFD* Pai() const { return m_pai; }
    const std::vector<TRegistroEFD*>& Filhos() const { return m_filhos; }

    TRegistroEFD& Campo(const char* nome, const QString& texto);
    TRegistroEFD& Campo(const char* nome, const char* texto) { return Campo(nome, QString::fromUtf8(texto)); }
    TRegistroEFD& Campo(const char* nome, const Currency& valor);
    TRegistroEFD& Campo(const char* nome, qint64 numero);
    TRegistroEFD& Campo(const char* nome, int numero) { return Campo(nome, qint64(numero)); }
    TRegistroEFD& Campo(const char* nome, const QDate& data);
    // The field's value as it will be written ("" when unset).
    QString Valor(const char* nome) const;

private:
    friend class TEscritorEFD;
    TRegistroEFD(const TRegistroLeiaute& leiaute, TRegistroEFD* pai);
    int Indice(const char* nome) const;
    [[noreturn]] void Recusar(int campo, const QString& motivo) const;
    void Guardar(int campo, const QString& valor);

    const TRegistroLeiaute& m_leiaute;
    QString m_reg;
    TRegistroEFD* m_pai;
    std::vector<TRegistroEFD*> m_filhos;
    QStringList m_valores;
};

// The EFD writer: registers are created under the last register of their parent's kind, and the
// file is written with the blocks in the layout's order (a block without registers as its
// opener with IND_MOV "1" and its closer), the children of each register in layout order
// (registers of one kind in the order they were created), the x990 line counts, block 9 (9001,
// one 9900 per kind of register written, 9900, 9990 and 9999 included, 9990 and 9999 with the
// line counts) in ISO-8859-1 with CR LF. The block openers (x001) are the writer's: asking for
// one gives the block's own.
class TEscritorEFD
{
public:
    explicit TEscritorEFD(TPerfilEFD perfil);
    virtual ~TEscritorEFD();
    TEscritorEFD(const TEscritorEFD&) = delete;
    TEscritorEFD& operator=(const TEscritorEFD&) = delete;

    TPerfilEFD Perfil() const { return m_perfil; }
    // The layout's version code written in 0000 when the caller leaves COD_VER empty.
    QString CodigoVersao() const;
    // The layout's block letters in file order.
    QString Blocos() const;

    // File name (with or without its folder), folder and period of the file (0000's DT_INI and
    // DT_FIN when the caller leaves them empty).
    QString Arquivo;
    QString Path;
    QDate DT_INI;
    QDate DT_FIN;

    // A new register of the kind, under the last register created of its parent's kind;
    // without one: "O registro 0150 deve ser filho do registro 0140, e não existe nenhum 0140 pai!".
    TRegistroEFD& Novo(const QString& reg);
    // A new register under the given parent, which must be of the parent's kind.
    TRegistroEFD& Novo(const QString& reg, TRegistroEFD& pai);
    // The last register created of the kind, or nullptr.
    TRegistroEFD* Ultimo(const QString& reg) const;
    // How many registers of the kind were created.
    int Quantidade(const QString& reg) const;

    // The whole file as it will be written.
    QByteArray Gerar() const;
    // Writes the file to a temporary name beside it and renames it over the final name, so a
    // failed save leaves no half file under that name; returns the full path written. The
    // registers serve one save: they are discarded afterwards, whether the save worked or not
    // (file name, folder and period stay).
    QString SaveFileTXT();
    // Discards every register (a new file may be made with the same writer).
    void LimpaRegistros();

    // The layout of a register of this profile, or nullptr.
    const TRegistroLeiaute* Leiaute(const QString& reg) const;

private:
    void Linhas(const TRegistroEFD& r, QList<QByteArray>& saida, QHash<QString, int>& contagem,
                QStringList& ordem) const;
    TRegistroEFD& Abertura(QChar bloco);

    TPerfilEFD m_perfil;
    std::span<const TRegistroLeiaute> m_leiaute;
    std::vector<std::unique_ptr<TRegistroEFD>> m_todos;
    TRegistroEFD* m_0000 = nullptr;
    QHash<QString, TRegistroEFD*> m_ultimo;
    QHash<QString, int> m_quantidade;
};

// The writer with the EFD ICMS/IPI profile.
class TFiscSPEDFiscal : public TEscritorEFD
{
public:
    TFiscSPEDFiscal() : TEscritorEFD(TPerfilEFD::IcmsIpi) {}
};

// The writer with the EFD Contribuições profile.
class TFiscSPEDPisCofins : public TEscritorEFD
{
public:
    TFiscSPEDPisCofins() : TEscritorEFD(TPerfilEFD::Contribuicoes) {}
};
