#pragma once
#include "fiscal/engine/FiscAlerta.h"
#include "fiscal/engine/FiscConversao.h"

#include <QString>
#include <QStringList>
#include <QVariant>

enum class TpcnFormatoGravacao : std::uint8_t { fgXML, fgTXT };

// Options of the text-based generator.
class TGeradorOpcoes
{
public:
    bool SomenteValidar = false;           // validate and collect alerts, write nothing
    bool RetirarEspacos = true;            // runs of spaces in content become one
    bool RetirarAcentos = true;            // accented letters in content become plain
    bool IdentarXML = false;               // one tag per line, indented, ended by CR LF
    int TamanhoIdentacao = 3;              // spaces per level
    bool SuprimirDecimais = false;         // a decimal without fraction written as an integer
    bool TagVaziaNoFormatoResumido = true; // empty required element as "<tag/>"
    // Digits beyond the places of a decimal kind raise "Numero máximo de casas decimais
    // permitidas n"; off, they are only rounded (half away from zero).
    bool AlertarCasasExcedentes = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QChar DecimalChar = QLatin1Char('.');
    QString QuebraLinha; // what a line break in content becomes

private:
    friend class TGerador;
    int m_nivelIdentacao = 0;
};

// Writes XML as text, tag by tag, checking each value against the layout's size and
// presence rules. Breaches never stop the writer: each one becomes a line in
// ListaDeAlertas, formatted by Opcoes.FormatoAlerta.
class TGerador
{
public:
    QString ArquivoFormatoXML;
    QString ArquivoFormatoTXT;
    QString IDNivel;
    QStringList ListaDeAlertas;
    QStringList LayoutArquivoTXT;
    TGeradorOpcoes Opcoes;
    QString Prefixo;
    // Lists of the form "|entry|entry|": tags kept out of the nesting path shown in
    // alerts, and group tags written one level further out.
    QString IgnorarTagNivel;
    QString IgnorarTagIdentacao;

    // Opening tag (attributes may follow the name; a final "/" closes it at once) or,
    // when TAG begins with "/", closing tag. Identar false leaves the level alone.
    void wGrupo(const QString& TAG, const QString& ID = QString(), bool Identar = true);
    // One element. ocorrencias: 0 optional, 1 required, negative skips the call.
    void wCampo(TFiscTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max, int ocorrencias,
                const QVariant& valor, const QString& Descricao = QString(), bool ParseTextoXML = true,
                const QString& Atributo = QString());
    void wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio = true,
                       bool PreencheZeros = true);
    void wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio);
    void wCampoCPF(const QString& ID, const QString& CPF, int cPais, bool obrigatorio);
    // Formats one alert with Opcoes.FormatoAlerta and records it (nothing for a blank message).
    void wAlerta(const QString& ID, const QString& TAG, const TDescricaoCampo& Descricao,
                 const TMensagemAlerta& Alerta);
    // The older form, whose two texts can change places unnoticed.
    [[deprecated("wAlerta(ID, TAG, TDescricaoCampo(...), TMensagemAlerta(...))")]] void
    wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta)
    {
        wAlerta(ID, TAG, TDescricaoCampo(Descricao), TMensagemAlerta(Alerta));
    }
    void wTexto(const QString& Texto);
    void addStringArquivoXML(const QString& s);

    // XML is written in UTF-8 unless its declaration names Windows-1252 or ISO-8859-1;
    // TXT in Windows-1252. A line break follows the text. File errors raise EFiscException.
    bool SalvarArquivo(const QString& CaminhoArquivo, TpcnFormatoGravacao FormatoGravacao = TpcnFormatoGravacao::fgXML);

    // TXT rendering from LayoutArquivoTXT (stays empty when no layout is given).
    void gtNivel(const QString& ID);
    void gtCampo(const QString& Tag, const QString& ConteudoProcessado);
    void gtAjustarRegistros(const QString& ID);

    // The opening tags of the open groups, as shown in alerts for %TAGNIVEL%.
    const QString& TagNivel() const { return m_tagNivel; }
    int NivelIdentacao() const { return Opcoes.m_nivelIdentacao; }

private:
    QString identacao() const;
    QString m_tagNivel;
};
