// The one check before an NFC-e is sent: every missing setting is named at once, each with the
// screen and field where the back office sets it; a complete shop passes.
#include "pos/nfce/dados/ProntidaoNFCe.h"

#include "fiscal/nfe/engine/FiscNFe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

namespace {

// A shop with everything an NFC-e needs.
struct Loja
{
    TFiscNFe motor;
    // Company data and the NFC-e version are set here directly, while the certificate, CSC and
    // layout version come from the engine's settings. Faltas reads both sources.
    TProntidaoNFCe p;
    Loja()
    {
        p.cnpj = QStringLiteral("12.345.678/0001-95");
        p.ie = QStringLiteral("110042490114");
        p.uf = QStringLiteral("SP");
        p.idCidade = 3550308;
        // Not the version number itself: this value passes as 4.00, while the cases below show 0
        // being refused.
        p.versaoNFCe = 3;
        TConfiguracoesNFe& c = motor.Configuracoes();
        c.WebServices().SetUF(QStringLiteral("SP"));
        // Three bytes that are no real certificate still pass, so the check looks for the presence
        // of the PFX and its password and does not open it.
        c.Certificados().SetDadosPFX(QByteArrayLiteral("PFX"));
        c.Certificados().SetSenha(QByteArrayLiteral("1234"));
        c.Geral().SetIdCSC(QStringLiteral("1"));
        c.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        c.Geral().SetVersaoDF(TpcnVersaoDF::ve400);
    }
    // Evaluated afresh on each call, so a test can change p or motor and ask again.
    QList<TFaltaNFCe> faltas() { return p.Faltas(motor.Configuracoes()); }
};

} // namespace

TEST(ProntidaoNFCe, LojaCompletaPassa)
{
    Loja l;
    EXPECT_TRUE(l.faltas().isEmpty());
    // With no faults the message is empty, without even its heading.
    EXPECT_TRUE(TProntidaoNFCe::Mensagem(l.faltas()).isEmpty());
    // The NFC-e version left empty is the settings form's default, 4.00.
    l.p.versaoNFCe = QVariant();
    EXPECT_TRUE(l.faltas().isEmpty());
    // So is the column read as null from the database (a typed null, whose text is "0").
    l.p.versaoNFCe = QVariant(QMetaType::fromType<int>());
    // A set 0 is refused in the table below, so the null must be recognised before the value is
    // read as a number.
    EXPECT_TRUE(l.faltas().isEmpty());
}

// Each case removes or spoils one setting of a complete shop and expects exactly one fault.
TEST(ProntidaoNFCe, CadaFaltaComTelaECampo)
{
    // Stays empty, so the loja.pfx path below names a file that does not exist. It is declared
    // before the table because a lambda there holds it by reference.
    QTemporaryDir pasta;
    struct Caso
    {
        const char* nome;
        std::function<void(Loja&)> tirar;
        // This and onde are fragments looked for inside the reported texts, not the whole texts.
        const char* campo;
        const char* onde;
    };
    // A CNPJ of three digits and an IE of blanks count as missing. A missing city code and a
    // missing UF give the same fault, since both point to the city field.
    const Caso casos[] = {
        {"CNPJ", [](Loja& l) { l.p.cnpj.clear(); }, "CNPJ da empresa",
         "Dados da Empresa (menu Empresa), campo \"F2 | CPF/CNPJ *\""},
        {"CNPJ curto", [](Loja& l) { l.p.cnpj = "123"; }, "CNPJ da empresa", "campo \"F2 | CPF/CNPJ *\""},
        {"IE", [](Loja& l) { l.p.ie = "  "; }, "Inscrição Estadual da empresa",
         "Dados da Empresa (menu Empresa), campo \"RG / IE\""},
        {"cidade", [](Loja& l) { l.p.idCidade = QVariant(); }, "Cidade da empresa", "campo \"Cidade *\""},
        {"UF da empresa", [](Loja& l) { l.p.uf.clear(); }, "Cidade da empresa", "campo \"Cidade *\""},
        {"certificado", [](Loja& l) { l.motor.Configuracoes().Certificados().SetDadosPFX({}); },
         "Certificado digital (arquivo PFX)", "página \"Certificado\", campo \"Caminho do Certificado\""},
        {"arquivo do certificado ausente",
         [&](Loja& l) {
             // The bytes are cleared so that the path is the only certificate source left, and the
             // fault is then about the absent file.
             l.motor.Configuracoes().Certificados().SetDadosPFX({});
             l.motor.Configuracoes().Certificados().SetArquivoPFX(pasta.filePath("loja.pfx"));
         },
         "não existe", "página \"Certificado\", campo \"Caminho do Certificado\""},
        {"senha", [](Loja& l) { l.motor.Configuracoes().Certificados().SetSenha({}); }, "Senha do certificado digital",
         "página \"Certificado\", campo \"Senha\""},
        {"id do CSC", [](Loja& l) { l.motor.Configuracoes().Geral().SetIdCSC(QString()); }, "Identificador do CSC",
         "página \"Certificado\", campo \"IdToken/IdCSC\""},
        {"CSC", [](Loja& l) { l.motor.Configuracoes().Geral().SetCSC(QString()); },
         "CSC (código de segurança do contribuinte)", "página \"Certificado\", campo \"Token/CSC\""},
        {"leiaute 3.10", [](Loja& l) { l.motor.Configuracoes().Geral().SetVersaoDF(TpcnVersaoDF::ve310); },
         "Versão do leiaute da NF-e: 4.00", "página \"NF-e\", campo \"Versão\""},
        {"versao NFC-e 2.00", [](Loja& l) { l.p.versaoNFCe = 0; }, "Versão da NFC-e: 4.00",
         "página \"NFC-e\", campo \"Versão NFC-e\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new shop for each case, so one removal cannot carry over into the next.
        Loja l;
        c.tirar(l);
        const QList<TFaltaNFCe> f = l.faltas();
        // Also guards the f[0] reads below, and shows that one gap does not set off others: a
        // missing certificate does not report its password too.
        ASSERT_EQ(f.size(), 1);
        EXPECT_TRUE(f[0].campo.contains(QString::fromUtf8(c.campo))) << f[0].campo.toStdString();
        EXPECT_TRUE(f[0].onde.contains(QString::fromUtf8(c.onde))) << f[0].onde.toStdString();
    }
}

TEST(ProntidaoNFCe, TodasAsFaltasNumaMensagem)
{
    TFiscNFe motor;
    TProntidaoNFCe p;
    const QList<TFaltaNFCe> f = p.Faltas(motor.Configuracoes());
    QStringList campos;
    for (const TFaltaNFCe& x : f) campos << x.campo;
    // The order counts as well as the content. City code and UF are both missing but make one
    // entry, and neither version appears because the untouched defaults pass.
    EXPECT_EQ(campos,
              (QStringList{"CNPJ da empresa", "Inscrição Estadual da empresa", "Cidade da empresa (código IBGE e UF)",
                           "Certificado digital (arquivo PFX)", "Senha do certificado digital", "Identificador do CSC",
                           "CSC (código de segurança do contribuinte)"}));
    const QString m = TProntidaoNFCe::Mensagem(f);
    EXPECT_TRUE(m.startsWith("A NFC-e não pode ser emitida: faltam configurações.\n")) << m.toStdString();
    for (const TFaltaNFCe& x : f) EXPECT_TRUE(m.contains("\n- " + x.campo + ": " + x.onde)) << x.campo.toStdString();
    // The loop proves that each fault has its line; the count proves there are no extra ones, here
    // seven for seven.
    EXPECT_EQ(m.count("\n- "), f.size());
}
